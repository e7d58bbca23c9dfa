// Times how long Debian's Chromium takes to load pages written by `cullsrc --report=html`.
//   node tests/browser/measure.mjs PAGE.html [REPEAT]
// (playwright-core from build/tests/browser, or the folder CULLSRC_BROWSER_PACKAGES names)
// Prints the time from navigation to the load event and to the first paint after it, best
// of REPEAT (default 3) fresh pages.

import { chromium } from './playwright.mjs';
import { pathToFileURL } from 'node:url';

const [file, repeat = '3'] = process.argv.slice(2);
if (!file) {
  console.error('usage: node measure.mjs PAGE.html [REPEAT]');
  process.exit(2);
}
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
let best = null;
for (let i = 0; i < Number(repeat); i++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const started = performance.now();
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load', timeout: 600_000 });
  const loaded = performance.now() - started;
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const painted = performance.now() - started;
  console.log(`run ${i + 1}: load ${loaded.toFixed(0)} ms, painted ${painted.toFixed(0)} ms`);
  if (best === null || painted < best.painted) best = { loaded, painted };
  await page.close();
}
console.log(`best: load ${best.loaded.toFixed(0)} ms, painted ${best.painted.toFixed(0)} ms`);
await browser.close();
