// How quickly Debian's Chromium shows the HTML page of a large generated program: the first
// paint, the load event, and a jump to a finding far down the page. A benchmark, not a test.
//   node tests/browser/bench_page.mjs CULLSRC CULLSRC_GEN [BYTES] [FINDING] [REPEAT]
// BYTES defaults to 5000000, FINDING (1-based, the last one when there are fewer) to 9000,
// REPEAT to 3; each figure is the best of REPEAT fresh pages.
// (playwright-core from build/tests/browser, or the folder CULLSRC_BROWSER_PACKAGES names)

import { chromium } from './playwright.mjs';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [exe, gen, bytes = '5000000', wanted = '9000', repeat = '3'] = process.argv.slice(2);
if (!exe || !gen) {
  console.error('usage: node bench_page.mjs CULLSRC CULLSRC_GEN [BYTES] [FINDING] [REPEAT]');
  process.exit(2);
}
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cullsrc-page-bench-'));
const input = path.join(dir, 'input.cpp');
const made = spawnSync(gen, ['realistic', bytes, '--input', input]);
if (made.status !== 0) throw new Error(`generator failed: ${made.stderr}`);
const html = spawnSync(exe, ['--report=html', input], { maxBuffer: 1 << 30 });
const file = path.join(dir, 'page.html');
fs.writeFileSync(file, html.stdout);
console.log(`input ${fs.statSync(input).size} bytes, page ${fs.statSync(file).size} bytes`);

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const best = {};
const keep = (name, value) => { best[name] = Math.min(best[name] ?? Infinity, value); };
for (let run = 1; run <= Number(repeat); run++) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const started = performance.now();
  await page.goto(pathToFileURL(file).href, { waitUntil: 'load', timeout: 600_000 });
  const loaded = performance.now() - started;
  const paint = await page.evaluate(() =>
    performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN);
  // The click and the frames after it are timed inside the page: what the browser does,
  // without the driver's own round trips.
  const { count, index, href, jumped } = await page.evaluate(async (wanted) => {
    const links = document.querySelectorAll('ol.findings > li > a:first-child');
    const index = Math.min(wanted, links.length) - 1;
    const jumpStarted = performance.now();
    links[index].click();
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    return { count: links.length, index, href: links[index].getAttribute('href'),
      jumped: performance.now() - jumpStarted };
  }, Number(wanted));
  const visible = await page.evaluate((id) => {
    const rect = document.getElementById(id).getBoundingClientRect();
    return rect.top >= 0 && rect.bottom <= innerHeight;
  }, href.slice(1));
  console.log(`run ${run}: first paint ${paint.toFixed(0)} ms, load ${loaded.toFixed(0)} ms, ` +
    `jump to finding ${index + 1} of ${count} ${jumped.toFixed(0)} ms${visible ? '' : ' (NOT IN VIEW)'}`);
  keep('paint', paint);
  keep('load', loaded);
  keep('jump', jumped);
  await page.close();
}
console.log(`best: first paint ${best.paint.toFixed(0)} ms, load ${best.load.toFixed(0)} ms, ` +
  `jump ${best.jump.toFixed(0)} ms`);
await browser.close();
fs.rmSync(dir, { recursive: true, force: true });
