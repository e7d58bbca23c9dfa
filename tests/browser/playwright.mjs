// playwright-core as installed by setup.sh: in the build tree, never beside these scripts.
// The folder is CULLSRC_BROWSER_PACKAGES (the tests set it), by default build/tests/browser
// of this checkout, the folder the README's test command sets up.

import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const folder = process.env.CULLSRC_BROWSER_PACKAGES ??
  path.join(here, '..', '..', 'build', 'tests', 'browser');

function load() {
  try {
    return createRequire(path.join(folder, 'package.json'))('playwright-core');
  } catch (error) {
    throw new Error(`playwright-core is not installed in ${folder}: run ` +
      `'bash tests/browser/setup.sh ${folder}' or the browser tests (ctest -L browser)`,
    { cause: error });
  }
}

export const { chromium } = load();
