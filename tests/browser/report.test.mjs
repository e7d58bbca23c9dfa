// The HTML report in a real browser: Debian's Chromium driven by playwright-core.
// Expected values come from the tool's other outputs (the text and gcc reports, the copy's
// 0xFE bytes, the scope dump) and from the test inputs themselves, never from the page.
//
// Environment: CULLSRC (the tool), CULLSRC_GEN (the input generator), ARTIFACTS (where the
// pages and the screenshot are kept).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from './playwright.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const cases = path.join(here, 'cases');
const exe = process.env.CULLSRC;
const gen = process.env.CULLSRC_GEN;
const artifacts = process.env.ARTIFACTS ?? fs.mkdtempSync(path.join(os.tmpdir(), 'cullsrc-browser-'));
const chromiumFlags = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

let browser;

before(async () => {
  assert.ok(exe && fs.existsSync(exe), 'CULLSRC must name the built tool');
  fs.mkdirSync(artifacts, { recursive: true });
  // Fails (never skips) when the browser cannot be started.
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: chromiumFlags });
});

after(async () => {
  await browser?.close();
});

function run(args, cwd) {
  const result = spawnSync(exe, args, { cwd, maxBuffer: 1 << 30 });
  assert.equal(result.stderr.length, 0, `standard error: ${result.stderr}`);
  return result;
}

// The text report of an input: its findings (ranges as printed, 0-based), the dump's
// function headers, and the copy.
function textReport(input, options = []) {
  const copy = path.join(artifacts, path.basename(input) + '.copy');
  const result = run([...options, input, copy], path.dirname(input));
  assert.equal(result.status, 0, result.stdout.toString());
  const findings = [];
  const live = [];
  const dead = [];
  for (const line of result.stdout.toString('latin1').split('\n')) {
    const unused = /^unused (variable|function): (\w+) from \((\d+),(\d+)\) to \((\d+),(\d+)\)$/.exec(line);
    if (unused) {
      const [, kind, name, sl, sc, el, ec] = unused;
      findings.push({ kind, name, start: [+sl, +sc], end: [+el, +ec] });
    }
    // Function scopes are the children of the global scope: indented by two spaces.
    const header = /^ {2}CONTEXT (\w+) (EXECUTED|NOT EXECUTED) \{$/.exec(line);
    if (header) (header[2] === 'EXECUTED' ? live : dead).push(header[1]);
  }
  findings.sort((a, b) => a.start[0] - b.start[0] || a.start[1] - b.start[1]);
  const warnings = result.stdout.toString('latin1').split('\n')
    .map((line) => /^warning: (?:function|variable) (\w+) not declared$/.exec(line)?.[1])
    .filter(Boolean);
  return { findings, live, dead, warnings, copy: fs.readFileSync(copy) };
}

// The bytes that overwriting a range changes, line by line: a line's part is overwritten
// only when it is a non-empty span within that line. Lines of an LF-only input.
function cutText(lines, { start: [sl, sc], end: [el, ec] }) {
  const part = (line, from, to) =>
    0 <= from && from < to && to <= lines[line].length ? lines[line].slice(from, to) : '';
  if (sl === el) return part(sl, sc, ec);
  let text = part(sl, sc, lines[sl].length);
  for (let line = sl + 1; line < el; line++) text += part(line, 0, lines[line].length);
  return text + part(el, 0, ec);
}

// The lines that lie wholly inside some range (an empty one too, when the range runs past it).
function linesCut(lines, findings) {
  const cut = new Set();
  for (const { start: [sl, sc], end: [el, ec] } of findings) {
    for (let line = sl; line <= el; line++) {
      const fromStart = line > sl || sc === 0;
      const toEnd = line < el || (lines[line].length > 0 && ec === lines[line].length);
      if (fromStart && toEnd) cut.add(line);
    }
  }
  return cut.size;
}

// Writes the page of an input into the artifacts and returns its path.
function makePage(input, name = path.basename(input, '.cpp'), expectedStatus = 0, options = []) {
  const result = run([...options, '--report=html', path.basename(input)], path.dirname(input));
  assert.equal(result.status, expectedStatus);
  const page = path.join(artifacts, name + '.html');
  fs.writeFileSync(page, result.stdout);
  return page;
}

// Opens a page with watchers for what must never happen: dialogs, requests to anything but
// the page itself, script errors and errors logged to the console.
async function open(file, viewport = { width: 1280, height: 800 }) {
  const page = await browser.newPage({ viewport });
  const url = pathToFileURL(file).href;
  const seen = { dialogs: [], requests: [], errors: [] };
  page.on('dialog', (dialog) => {
    seen.dialogs.push(dialog.message());
    dialog.dismiss().catch(() => {});
  });
  page.on('request', (request) => {
    if (request.url() !== url) seen.requests.push(request.url());
  });
  page.on('pageerror', (error) => seen.errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') seen.errors.push(message.text());
  });
  await page.goto(url, { waitUntil: 'load', timeout: 180_000 });
  return { page, seen };
}

// The source as the page shows it, without the line numbers.
const codeText = (page) =>
  page.$$eval('.src pre.code', (parts) => parts.map((part) => part.textContent).join(''));

const shadesOf = (page) =>
  page.$$eval('.src .u-fn, .src .u-var', (spans) =>
    spans.map((span) => ({
      kind: span.classList.contains('u-fn') ? 'function' : 'variable',
      title: span.title,
      id: span.id,
      text: span.textContent,
    })));

test('every finding is one shaded range holding exactly its cut bytes', async () => {
  for (const name of ['report.cpp', 'script_injection.cpp', 'shortest.cpp']) {
    const input = path.join(cases, name);
    const source = fs.readFileSync(input, 'latin1');
    const lines = source.split('\n');
    const { findings, copy } = textReport(input);
    const { page } = await open(makePage(input));
    const shades = await shadesOf(page);
    assert.equal(shades.length, findings.length, name);
    assert.equal(await page.locator('ol.findings > li').count(), findings.length, name);
    let cutBytes = 0;
    findings.forEach((finding, i) => {
      const expected = cutText(lines, finding);
      cutBytes += expected.length;
      assert.equal(shades[i].kind, finding.kind, `${name}: ${finding.name}`);
      assert.equal(shades[i].title, `unused ${finding.kind} '${finding.name}'`);
      assert.equal(shades[i].text.replaceAll('\n', ''), expected, `${name}: ${finding.name}`);
    });
    // The same bytes the copy overwrote.
    assert.equal(cutBytes, copy.filter((byte) => byte === 0xfe).length, name);
    assert.equal(await page.textContent('#bytes-cut'), String(cutBytes));
    assert.equal(await page.textContent('#lines-cut'), String(linesCut(lines, findings)), name);
    const count = (kind) => String(findings.filter((finding) => finding.kind === kind).length);
    assert.equal(await page.textContent('#unused-functions'), count('function'));
    assert.equal(await page.textContent('#unused-variables'), count('variable'));
    // The file's own size and line count (each input ends with a line end).
    assert.equal(await page.textContent('#bytes'), String(fs.statSync(input).size), name);
    assert.equal(await page.textContent('#lines'), String(lines.length - 1), name);
    // The source is shown whole and unchanged (the kept text ends with the text after the
    // last line end, here an empty line).
    assert.equal(await codeText(page), source + '\n', name);
    await page.close();
  }
});

test('overlapping declarator ranges share their bytes without losing any', async () => {
  const input = path.join(artifacts, 'overlap.cpp');
  fs.writeFileSync(input, 'int a, b = 3, c;\nint main() { int u, v; return 0; }\n');
  const lines = fs.readFileSync(input, 'latin1').split('\n');
  const { findings, copy } = textReport(input);
  const { page } = await open(makePage(input));
  const shades = await shadesOf(page);
  assert.equal(shades.length, findings.length);
  // Each byte is shaded once, in source order: the shaded text is the union of the cuts.
  const marked = [...copy].map((byte) => byte === 0xfe);
  let offset = 0;
  let union = '';
  for (const line of lines) {
    for (let i = 0; i < line.length; i++) if (marked[offset + i]) union += line[i];
    offset += line.length + 1;
  }
  assert.equal(shades.map((shade) => shade.text).join(''), union);
  for (const finding of findings) assert.ok(cutText(lines, finding).length > 0);
  await page.close();
});

test('each finding link scrolls its line into view', async () => {
  const input = path.join(cases, 'report.cpp');
  const { findings } = textReport(input);
  const { page } = await open(makePage(input), { width: 1000, height: 400 });
  const links = page.locator('ol.findings > li > a:first-child');
  assert.equal(await links.count(), findings.length);
  for (let i = 0; i < findings.length; i++) {
    const line = findings[i].start[0] + 1;
    assert.equal(await links.nth(i).getAttribute('href'), `#L${line}`);
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await links.nth(i).click();
    await page.waitForFunction((hash) => location.hash === hash, `#L${line}`);
    const box = await page.evaluate((id) => {
      const rect = document.getElementById(id).getBoundingClientRect();
      return { top: rect.top, bottom: rect.bottom, height: innerHeight };
    }, `L${line}`);
    assert.ok(box.top >= -1 && box.bottom <= box.height + 1, `line ${line}: ${JSON.stringify(box)}`);
  }
  await page.close();
});

test('the call tree lists exactly the live functions, each once, dead ones apart', async () => {
  for (const name of ['report.cpp', 'shortest.cpp', 'script_injection.cpp']) {
    const input = path.join(cases, name);
    const { live, dead } = textReport(input);
    const { page } = await open(makePage(input));
    const tree = await page.$$eval('#calltree a.fn', (links) => links.map((a) => a.textContent));
    assert.deepEqual([...tree].sort(), [...live].sort(), name);
    const listed = await page.$$eval('#deadfns a.fn', (links) => links.map((a) => a.textContent));
    assert.deepEqual(listed.sort(), [...dead].sort(), name);
    await page.close();
  }
});

test('the call tree hangs each function below its caller on a shortest chain', async () => {
  // main calls a and c; a calls b; b calls c: c is one call from main, b two.
  const { page } = await open(makePage(path.join(cases, 'shortest.cpp')));
  const parents = await page.$$eval('#calltree a.fn', (links) =>
    Object.fromEntries(links.map((a) => {
      const outer = a.closest('li').parentElement.closest('li');
      return [a.textContent, outer ? outer.querySelector('a.fn').textContent : null];
    })));
  assert.deepEqual(parents, { main: null, a: 'main', c: 'main', b: 'a' });
  await page.close();
});

test('a page is readable without JavaScript', async () => {
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(pathToFileURL(makePage(path.join(cases, 'report.cpp'))).href);
  assert.ok(await page.locator('.src .u-fn').first().isVisible());
  assert.ok(await page.locator('#calltree').isVisible());
  // The "hide unused code" toggle is CSS only.
  await page.check('#hide');
  assert.equal(await page.locator('.src .u-fn').first().isVisible(), false);
  await context.close();
});

test('markup in the source is shown as text and runs nothing', async () => {
  for (const [name, status] of [['script_injection.cpp', 0], ['syntax_error.cpp', 1]]) {
    const input = path.join(cases, name);
    const { page, seen } = await open(makePage(input, undefined, status));
    assert.equal(await page.evaluate(() => typeof window.__pwned), 'undefined', name);
    assert.deepEqual(seen.dialogs, [], name);
    assert.deepEqual(seen.requests, [], name);
    assert.deepEqual(seen.errors, [], name);
    const elements = await page.$$eval('script, img, svg, iframe, a[href^="javascript"]', (all) => all.length);
    assert.equal(elements, 0, name);
    // Every source line that was read is on the page as text.
    const shown = await codeText(page);
    for (const line of fs.readFileSync(input, 'utf8').split('\n').slice(0, 3)) {
      assert.ok(shown.includes(line), `${name}: ${line}`);
    }
    await page.close();
  }
});

test('NUL, 0xFE, bytes that are not UTF-8, bidi controls and CR LF show as harmless text', async () => {
  const input = path.join(artifacts, 'odd_bytes.cpp');
  const bytes = Buffer.concat([
    Buffer.from('int main() { return 0; }\r\n'),
    Buffer.from('/* nul:'), Buffer.from([0x00]), Buffer.from(' fe:'), Buffer.from([0xfe]),
    Buffer.from(' ff:'), Buffer.from([0xff]), Buffer.from(' bad:'), Buffer.from([0xc3, 0x28]),
    Buffer.from(' overlong:'), Buffer.from([0xc0, 0xaf]), Buffer.from(' surrogate:'),
    Buffer.from([0xed, 0xa0, 0x80]), Buffer.from(' ok: é → */\r\n'),
    Buffer.from('/* bidi: \u202e}; return 1; /* \u202c zero width:\u200b: */\n'),
    Buffer.from('int dead_after_crlf;\r\n'),
  ]);
  fs.writeFileSync(input, bytes);
  const { findings } = textReport(input);
  const { page, seen } = await open(makePage(input));
  assert.equal(await page.evaluate(() => document.characterSet), 'UTF-8');
  assert.deepEqual(seen.errors, []);
  const shown = await codeText(page);
  for (const hidden of ['\u0000', '\u202e', '\u202c', '\u200b', '\r', '\ufffd']) {
    assert.ok(!shown.includes(hidden), `U+${hidden.codePointAt(0).toString(16)} reached the page`);
  }
  for (const visible of ['nul:\\x00', 'fe:\\xFE', 'ff:\\xFF', 'bad:\\xC3(', 'overlong:\\xC0\\xAF',
    'surrogate:\\xED\\xA0\\x80', 'ok: é →', 'bidi: \\u202E}', '\\u202C', 'width:\\u200B:']) {
    assert.ok(shown.includes(visible), `missing ${visible}`);
  }
  const shades = await shadesOf(page);
  assert.equal(shades.length, findings.length);
  assert.deepEqual(shades.map((shade) => shade.title),
    findings.map((finding) => `unused ${finding.kind} '${finding.name}'`));
  await page.close();
});

test('a syntax error gives a page with the source up to the error, marked there', async () => {
  const input = path.join(cases, 'syntax_error.cpp');
  // "    5;" on line 5: a statement may not begin with a literal.
  const { page } = await open(makePage(input, 'syntax_error', 1));
  // One sentence that starts with its place; no token-kind names, no run-on lines.
  const sentence = await page.textContent('aside p.error');
  assert.match(sentence, /^Line 5, column \d+: \S/);
  assert.doesNotMatch(sentence, /\n|\\x0A/);
  const mark = await page.evaluate(() => {
    const code = document.querySelector('.src pre.code');
    const range = document.createRange();
    range.setStart(code, 0);
    range.setEndBefore(document.getElementById('error'));
    const lineBreaks = (text) => text.split('\n').length - 1;
    return { line: lineBreaks(range.toString()) + 1, lines: lineBreaks(code.textContent) };
  });
  // Lines 1 to 5 are shown, the error on line 5.
  assert.deepEqual(mark, { line: 5, lines: 5 });
  await page.close();
});

test('a declaration kept for its effect is shaded apart and not counted as cut', async () => {
  // --extended keeps a dead variable whose initializer calls something.
  const input = path.join(artifacts, 'kept.c');
  fs.writeFileSync(input, 'int tick(void) { return 1; }\nint dead;\n' +
    'int main(void) { int once = tick(); return 0; }\n');
  const { findings, copy } = textReport(input, ['--extended']);
  const { page } = await open(makePage(input, 'kept', 0, ['--extended']));
  const kept = await page.$$eval('.src .u-kept', (spans) => spans.map((span) => span.title));
  assert.equal(kept.length, 1);
  assert.match(kept[0], /^unused variable 'once'; \S/);
  assert.equal(await page.textContent('#kept'), '1');
  assert.equal(await page.textContent('#unused-variables'), String(findings.length));
  assert.equal(await page.textContent('#bytes-cut'),
    String(copy.filter((byte) => byte === 0xfe).length));
  // Hiding the unused code leaves the kept declaration on the page.
  await page.check('#hide');
  assert.ok(await page.locator('.src .u-kept').isVisible());
  await page.close();
});

test('"Hide unused code" removes the lines that held only cut code, numbers and all', async () => {
  for (const name of ['report.cpp', 'shortest.cpp']) {
    const input = path.join(cases, name);
    const lines = fs.readFileSync(input, 'latin1').split('\n');
    const { findings, copy } = textReport(input);
    const copyLines = copy.toString('latin1').split('\n');
    // What is left of each line that kept some of its text, in order: every dead function of
    // these inputs starts and ends on a line of its own.
    const cut = new Set();
    for (const { start: [sl, sc], end: [el, ec] } of findings) {
      for (let line = sl; line <= el; line++) {
        const fromStart = line > sl || sc === 0;
        const toEnd = line < el || (lines[line].length > 0 && ec === lines[line].length);
        if (fromStart && toEnd) cut.add(line);
      }
    }
    const expected = [];
    lines.forEach((line, i) => {
      if (!cut.has(i)) expected.push({ number: String(i + 1), text: copyLines[i].replaceAll('\xfe', '') });
    });
    const { page } = await open(makePage(input));
    await page.check('#hide');
    const shown = await page.evaluate(() => {
      const text = (selector) => [...document.querySelectorAll(selector)]
        .map((pre) => pre.innerText.replace(/^\n/, '').replace(/\n$/, '')).join('\n').split('\n');
      return { numbers: text('.src pre.gutter'), code: text('.src pre.code') };
    });
    assert.equal(shown.numbers.length, shown.code.length, `${name}: one number per line shown`);
    assert.deepEqual(shown.numbers, expected.map((line) => line.number), name);
    assert.deepEqual(shown.code.map((line) => line.trimEnd()),
      expected.map((line) => line.text.trimEnd()), name);
    await page.close();
  }
});

// The darkest pixel of a screenshot, 0 (black) to 255: text drawn in the page's text colour
// is dark; text under a light overlay is not.
async function darkest(png) {
  const viewer = await browser.newPage();
  const value = await viewer.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    let min = 255;
    for (let i = 0; i < pixels.length; i += 4) {
      min = Math.min(min, 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2]);
    }
    return min;
  }, png.toString('base64'));
  await viewer.close();
  return value;
}

test('a jump to a finding or a line keeps its text readable', async () => {
  const input = path.join(cases, 'report.cpp');
  const { page } = await open(makePage(input), { width: 1280, height: 600 });
  const links = page.locator('ol.findings > li > a');
  const count = await links.count();
  assert.ok(count >= 4);
  for (let i = 0; i < count; i++) {
    const href = await links.nth(i).getAttribute('href');
    await links.nth(i).click();
    await page.waitForFunction((hash) => location.hash === hash, href);
    const id = href.slice(1);
    // The first line of the target: its anchor, or the start of the shaded range.
    const box = await page.evaluate((target) => {
      const element = document.getElementById(target);
      const rect = element.classList.contains('ln')
        ? element.getBoundingClientRect() : element.getClientRects()[0];
      return { x: document.querySelector('.src pre.code').getBoundingClientRect().left,
        y: rect.top, height: rect.height || 18 };
    }, id);
    const shot = await page.screenshot({ clip: { x: box.x, y: box.y + 2, width: 500, height: box.height - 4 } });
    assert.ok(await darkest(shot) < 90, `${href}: the text of the line is washed out`);
  }
  await page.close();
});

test('each name that matches no declaration is listed once, linked to its first use', async () => {
  const input = path.join(cases, 'report.cpp');
  const { warnings } = textReport(input);
  const names = [...new Set(warnings)];
  assert.ok(names.length >= 2);
  const { page } = await open(makePage(input));
  const items = await page.$$eval('#unresolved > li', (all) => all.map((li) => ({
    text: li.textContent, href: li.querySelector('a')?.getAttribute('href') })));
  assert.equal(items.length, names.length);
  const source = fs.readFileSync(input, 'latin1').split('\n');
  for (const name of names) {
    const uses = warnings.filter((warning) => warning === name).length;
    const item = items.find((entry) => entry.text.includes(`'${name}' is not declared`));
    assert.ok(item, name);
    assert.ok(item.text.endsWith(`(${uses} ${uses === 1 ? 'use' : 'uses'})`), item.text);
    const [, line, column] = /line (\d+), column (\d+)/.exec(item.text).map(Number);
    assert.equal(item.href, `#L${line}`);
    assert.equal(source[line - 1].slice(column - 1, column - 1 + name.length), name);
    assert.equal(await page.locator(`[id="L${line}"]`).count(), 1);
  }
  await page.close();
});

test('the page of a 2 MB source loads', async () => {
  assert.ok(gen && fs.existsSync(gen), 'CULLSRC_GEN must name the input generator');
  const input = path.join(artifacts, 'two_mb.cpp');
  const made = spawnSync(gen, ['realistic', '2000000', '--input', input]);
  assert.equal(made.status, 0, made.stderr.toString());
  const { findings, copy } = textReport(input);
  const file = makePage(input);
  const started = Date.now();
  const { page, seen } = await open(file);
  const loaded = Date.now() - started;
  assert.deepEqual(seen.errors, []);
  assert.equal(await page.locator('.src .u-fn, .src .u-var').count(), findings.length);
  const lineCount = copy.filter((byte) => byte === 0x0a).length;
  assert.equal((await codeText(page)).split('\n').length - 1, lineCount);
  test.diagnostic?.(`2 MB source: page ${fs.statSync(file).size} bytes, loaded in ${loaded} ms`);
  console.log(`2 MB source: page of ${fs.statSync(file).size} bytes loaded in ${loaded} ms`);
  await page.close();
});

test('screenshot of a page', async () => {
  const { page } = await open(makePage(path.join(cases, 'report.cpp')), { width: 1280, height: 860 });
  await page.locator('#L12').scrollIntoViewIfNeeded();
  const shot = path.join(artifacts, 'report.png');
  await page.screenshot({ path: shot });
  assert.ok(fs.statSync(shot).size > 10_000);
  console.log(`screenshot: ${shot}`);
  await page.close();
});

// A program of several files on one page. cases/program: a.c's main calls b (b.c), its own
// static helper and twice (shared.h, which a.c and b.c include); b.c has a static helper of
// the same name that only its dead code calls; c.c is all dead. Expected values come from the
// gcc report of the same files and the copies of an --out-dir run.
const programDir = path.join(cases, 'program');
const programInputs = ['a.c', 'b.c', 'c.c'];

// "27.0 %": a share to a tenth of a percent, rounded half up.
function share(part, whole) {
  const tenths = Math.floor((part * 1000 + Math.floor(whole / 2)) / whole);
  return `${Math.floor(tenths / 10)}.${tenths % 10} %`;
}

function programOutputs() {
  const copies = path.join(artifacts, 'program-copies');
  fs.rmSync(copies, { recursive: true, force: true });
  const result = run(['--extended', '--report=gcc', '--warnings', `--out-dir=${copies}`,
    ...programInputs], programDir);
  assert.equal(result.status, 0, result.stdout.toString());
  const files = new Map();
  const fileOf = (name) => {
    if (!files.has(name)) {
      const source = fs.readFileSync(path.join(programDir, name));
      files.set(name, { source, copy: fs.readFileSync(path.join(copies, name)),
        lines: source.toString('latin1').split('\n'), findings: [], notes: [] });
    }
    return files.get(name);
  };
  // Every operand and every header that one names, with or without findings.
  for (const input of programInputs) {
    fileOf(input);
    for (const [, header] of fs.readFileSync(path.join(programDir, input), 'latin1')
      .matchAll(/^#include "([^"]+)"/gm)) fileOf(header);
  }
  for (const line of result.stdout.toString('latin1').split('\n')) {
    const finding = /^(.+?):(\d+):(\d+): warning: unused (function|variable) '(\w+)' \[unused-\w+\]$/.exec(line);
    if (finding) {
      const [, file, ln, column, kind, name] = finding;
      fileOf(file).findings.push({ line: +ln, column: +column, kind, name });
    }
    const note = /^(.+?):(\d+):(\d+): note: '(\w+)' is not declared in this file \((\d+) uses?\)$/.exec(line);
    if (note) {
      const [, file, ln, column, name, uses] = note;
      fileOf(file).notes.push({ line: +ln, column: +column, name, uses: +uses });
    }
  }
  for (const file of files.values()) {
    // The bytes that the copy overwrote, in order, and the share of the file they are.
    file.cut = [...file.copy].map((byte, i) => (byte === 0xfe ? file.source[i] : -1))
      .filter((byte) => byte >= 0);
    file.share = share(file.cut.length, file.source.length);
  }
  return files;
}

function makeProgramPage() {
  const result = run(['--extended', '--report=html', ...programInputs], programDir);
  assert.equal(result.status, 0);
  const page = path.join(artifacts, 'program.html');
  fs.writeFileSync(page, result.stdout);
  return page;
}

// Each file's section as the page shows it, in page order.
const sectionsOf = (page) =>
  page.$$eval('main > section.file', (sections) => sections.map((section) => ({
    id: section.id,
    name: section.querySelector('h2').textContent,
    share: section.querySelector('p').textContent,
    findings: [...section.querySelectorAll('ol.findings > li')].map((li) => ({
      where: li.querySelector('a:first-child').textContent,
      href: li.querySelector('a:first-child').getAttribute('href'),
      shade: li.querySelector('a:last-child').getAttribute('href'),
      text: li.querySelector('a:last-child').textContent,
    })),
    shades: [...section.querySelectorAll('.src .u-fn, .src .u-var')].map((span) => ({
      title: span.title, id: span.id, text: span.textContent })),
    unresolved: [...section.querySelectorAll('ul.unresolved > li')].map((li) => ({
      text: li.textContent, href: li.querySelector('a')?.getAttribute('href') })),
  })));

test('a program page: the index, each file\'s findings and shades, in that file only', async () => {
  const files = programOutputs();
  const { page, seen } = await open(makeProgramPage(), { width: 1000, height: 400 });
  const index = await page.$$eval('#files tr', (rows) => rows.slice(1).map((row) => ({
    cells: [...row.cells].map((cell) => cell.textContent),
    href: row.querySelector('a')?.getAttribute('href') })));
  const total = index.pop();
  // Where the dead code is comes first: by dead share, then by number of findings, then by
  // path.
  const tenths = (file) => Math.floor((file.cut.length * 1000 + Math.floor(file.source.length / 2)) /
    file.source.length);
  const byDeadCode = [...files.entries()].sort(([nameA, a], [nameB, b]) =>
    tenths(b) - tenths(a) || b.findings.length - a.findings.length ||
    (nameA < nameB ? -1 : nameA > nameB ? 1 : 0)).map(([name]) => name);
  assert.deepEqual(index.map((row) => row.cells[0]), byDeadCode);
  for (const { cells: [name, share, count] } of index) {
    assert.equal(share, files.get(name).share, name);
    assert.equal(count, String(files.get(name).findings.length), name);
  }
  const all = [...files.values()];
  const cutBytes = all.reduce((sum, file) => sum + file.cut.length, 0);
  const bytes = all.reduce((sum, file) => sum + file.source.length, 0);
  assert.deepEqual(total.cells, ['All files', share(cutBytes, bytes),
    String(all.reduce((sum, file) => sum + file.findings.length, 0))]);

  const sections = await sectionsOf(page);
  assert.deepEqual(sections.map((section) => section.name), index.map((row) => row.cells[0]));
  for (const section of sections) {
    const file = files.get(section.name);
    const name = section.name;
    assert.equal(section.share,
      `Dead share of the file: ${file.share} (${file.cut.length} of ${file.source.length} bytes)`);
    // The findings of the gcc report of this file, in its order, and no other file's.
    assert.deepEqual(section.findings.map((item) => [item.where, item.text]),
      file.findings.map((finding) => [`line ${finding.line}, column ${finding.column}`,
        `unused ${finding.kind} '${finding.name}'`]), name);
    assert.deepEqual(section.shades.map((shade) => shade.title),
      file.findings.map((finding) => `unused ${finding.kind} '${finding.name}'`), name);
    // The shaded text is exactly what the copy of this file overwrote.
    assert.equal(section.shades.map((shade) => shade.text.replaceAll('\n', '')).join(''),
      Buffer.from(file.cut).toString('latin1'), name);
    assert.deepEqual(section.unresolved.map((item) => [item.text, item.href]),
      file.notes.map((note) => [`line ${note.line}, column ${note.column}: '${note.name}' is ` +
        `not declared in this file (${note.uses} ${note.uses === 1 ? 'use' : 'uses'})`,
      `#${section.id}-L${note.line}`]), name);
  }
  // Every anchor is the page's only one of its name: a link never lands in another file.
  const ids = await page.$$eval('[id]', (elements) => elements.map((element) => element.id));
  assert.deepEqual(ids.filter((id, i) => ids.indexOf(id) !== i), []);

  const inView = (id) => page.evaluate((target) => {
    const element = document.getElementById(target);
    const rect = element.getBoundingClientRect();
    return { section: element.closest('section.file')?.querySelector('h2').textContent,
      seen: rect.top >= -1 && rect.bottom <= innerHeight + 1 };
  }, id);
  const follow = async (link, href) => {
    await page.evaluate(() => window.scrollTo(0, 0));
    await link.click();
    await page.waitForFunction((hash) => location.hash === hash, href);
  };
  // Each index entry brings its file's heading into view.
  for (const [i, row] of index.entries()) {
    await follow(page.locator('#files a').nth(i), row.href);
    const heading = await page.evaluate((target) => {
      const element = document.getElementById(target).querySelector('h2');
      const rect = element.getBoundingClientRect();
      return { name: element.textContent, seen: rect.top >= -1 && rect.bottom <= innerHeight + 1 };
    }, row.href.slice(1));
    assert.deepEqual(heading, { name: row.cells[0], seen: true }, row.href);
  }
  // Each finding's links lead to its line and its shade in its own file.
  for (const section of sections) {
    const links = page.locator(`#${section.id} ol.findings > li`);
    for (const [i, item] of section.findings.entries()) {
      const finding = files.get(section.name).findings[i];
      assert.equal(item.href, `#${section.id}-L${finding.line}`);
      await follow(links.nth(i).locator('a').first(), item.href);
      assert.deepEqual(await inView(item.href.slice(1)), { section: section.name, seen: true });
      await follow(links.nth(i).locator('a').last(), item.shade);
      assert.deepEqual(await inView(item.shade.slice(1)), { section: section.name, seen: true });
      assert.equal(await page.getAttribute(`[id="${item.shade.slice(1)}"]`, 'title'), item.text);
    }
  }
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.requests, []);
  await page.close();
});

test('a program page: each file\'s "Hide unused code" hides that file\'s cut code only', async () => {
  const files = programOutputs();
  // Tall enough for every file at once: a chunk out of view has no rendered text.
  const { page } = await open(makeProgramPage(), { width: 1280, height: 3000 });
  const shown = () => page.$$eval('main > section.file', (sections) => sections.map((section) => {
    // Each chunk's text ends with a line end; an empty first line is a line.
    const text = (selector) => [...section.querySelectorAll(selector)]
      .map((pre) => pre.innerText.replace(/\n$/, '')).join('\n').split('\n');
    return { name: section.querySelector('h2').textContent, numbers: text('pre.gutter'),
      code: text('pre.code') };
  }));
  const whole = await shown();
  const hidden = new Map();
  const names = whole.map((section) => section.name);
  for (const [i, name] of names.entries()) {
    const box = page.locator('main > section.file').nth(i).getByLabel('Hide unused code');
    await box.check();
    const now = await shown();
    for (const section of now) {
      const file = files.get(section.name);
      assert.equal(section.numbers.length, section.code.length, `${section.name}: one number a line`);
      if (section.name !== name) {
        assert.deepEqual(section, whole.find((other) => other.name === section.name),
          `hiding ${name} changed ${section.name}`);
        continue;
      }
      // What is left is the copy without its cut bytes; the line ends that went with them
      // may go too.
      const squeeze = (text) => text.replace(/\s+/g, '');
      assert.equal(squeeze(section.code.join('\n')),
        squeeze(file.copy.toString('latin1').replaceAll('\xfe', '')), name);
      assert.ok(section.code.length < file.lines.length - 1, `${name}: no line was hidden`);
      // Each line left keeps its own number.
      for (const [i, number] of section.numbers.entries()) {
        const line = file.copy.toString('latin1').split('\n')[+number - 1].replaceAll('\xfe', '');
        assert.ok(section.code[i].trimEnd().startsWith(line.trimEnd()) || line.trim() === '',
          `${name}: line ${number} shows '${section.code[i]}'`);
      }
      hidden.set(name, section);
    }
    await box.uncheck();
    assert.deepEqual(await shown(), whole, `${name}: showing the code again`);
  }
  assert.deepEqual([...hidden.keys()].sort(), [...files.keys()].sort());
  await page.close();
});

// A real program, the cjson tree as a user runs it (`.`): in a laptop's window and in a narrow
// one, the first screen shows where the dead code is, and the index shows every column whole
// (file names wrap, the numbers never leave the visible part of the side bar).
test('a program page: the index puts the dead code first and shows every column', async () => {
  const tree = path.join(here, '..', 'third_party', 'cjson');
  const gcc = run(['--extended', '--report=gcc', '.'], tree);
  assert.equal(gcc.status, 0);
  const dead = new Map();
  for (const [, file] of gcc.stdout.toString('latin1')
    .matchAll(/^(.+?):\d+:\d+: warning: unused \w+ '\w+' \[unused-\w+\]$/gm)) {
    dead.set(file, (dead.get(file) ?? 0) + 1);
  }
  assert.ok(dead.size >= 2, `files with dead code: ${[...dead.keys()]}`);
  const html = run(['--extended', '--report=html', '.'], tree);
  assert.equal(html.status, 0);
  const file = path.join(artifacts, 'cjson.html');
  fs.writeFileSync(file, html.stdout);

  for (const viewport of [{ width: 1280, height: 800 }, { width: 900, height: 600 }]) {
    const { page, seen } = await open(file, viewport);
    const layout = await page.evaluate(() => {
      const box = (element) => {
        const { left, right, top, bottom } = element.getBoundingClientRect();
        return { left, right, top, bottom };
      };
      const aside = document.querySelector('body > aside');
      const left = aside.getBoundingClientRect().left + aside.clientLeft;
      const rows = [...document.querySelectorAll('#files tr')];
      const first = document.querySelector('main > section.file');
      return {
        visible: { left, right: left + aside.clientWidth, bottom: innerHeight },
        table: box(document.getElementById('files')),
        cells: rows.map((row) => [...row.cells].map((cell) => ({ text: cell.textContent,
          box: box(cell) }))),
        firstSection: { name: first.querySelector('h2').textContent, box: box(first) },
      };
    });
    const where = `${viewport.width}x${viewport.height}`;
    // The table and every cell, the last column's above all, lie within the side bar's
    // visible width.
    assert.ok(layout.table.right <= layout.visible.right + 0.5,
      `${where}: the index ends at ${layout.table.right}, the side bar at ${layout.visible.right}`);
    for (const row of layout.cells) {
      for (const cell of row) {
        assert.ok(cell.box.left >= layout.visible.left - 0.5 &&
          cell.box.right <= layout.visible.right + 0.5,
        `${where}: '${cell.text}' at ${cell.box.left}-${cell.box.right}, visible ` +
          `${layout.visible.left}-${layout.visible.right}`);
      }
    }
    const rows = layout.cells.slice(1, -1).map(([name, share, unused]) => ({ name: name.text,
      tenths: Math.round(parseFloat(share.text) * 10), unused: +unused.text, top: name.box.top }));
    assert.deepEqual(rows.filter((row) => row.unused > 0).map((row) => [row.name, row.unused]).sort(),
      [...dead.entries()].sort(), where);
    // Sorted by dead share, then by number unused (both descending), then by path.
    for (let i = 1; i < rows.length; ++i) {
      const [a, b] = [rows[i - 1], rows[i]];
      assert.ok(a.tenths > b.tenths || (a.tenths === b.tenths && (a.unused > b.unused ||
        (a.unused === b.unused && a.name < b.name))), `${where}: ${a.name} before ${b.name}`);
    }
    // The first screen: the index starts with files that have dead code, and the first
    // file shown in full is one of them.
    const firstScreen = rows.filter((row) => row.top < layout.visible.bottom);
    assert.ok(firstScreen.length >= dead.size, `${where}: ${firstScreen.length} rows in view`);
    assert.ok(firstScreen.slice(0, dead.size).every((row) => row.unused > 0), where);
    assert.equal(layout.firstSection.name, rows[0].name, where);
    assert.ok(dead.has(layout.firstSection.name) &&
      layout.firstSection.box.top < layout.visible.bottom, where);
    await page.screenshot({ path: path.join(artifacts, `cjson-${where}.png`) });
    assert.deepEqual(seen.errors, []);
    assert.deepEqual(seen.requests, []);
    await page.close();
  }
});

test('a program page: the call tree names each live function\'s own file', async () => {
  const files = programOutputs();
  // The functions each input defines (the fixture's are all of this form), less those that
  // the gcc report finds unused.
  const expected = [];
  for (const [name, file] of files) {
    file.lines.forEach((line, i) => {
      const definition = /^(?:static\s+)?(?:inline\s+)?int\s+(\w+)\s*\(.*\{$/.exec(line);
      if (definition && !file.findings.some((finding) => finding.kind === 'function' &&
        finding.name === definition[1])) {
        expected.push({ name: definition[1], file: name, line: i + 1 });
      }
    });
  }
  const { page, seen } = await open(makeProgramPage());
  const tree = await page.$$eval('#calltree a.fn', (links) => links.map((a) => {
    const target = document.getElementById(a.getAttribute('href').slice(1));
    const outer = a.closest('li').parentElement.closest('li');
    return {
      name: a.textContent,
      shown: a.nextElementSibling?.textContent,
      // Where the link lands: its file's section and the line's number there.
      file: target?.closest('section.file')?.querySelector('h2').textContent,
      line: Number(a.getAttribute('href').replace(/^#f\d+-L/, '')),
      parent: outer ? outer.querySelector('a.fn').textContent : null,
    };
  }));
  const byName = (a, b) => a.name.localeCompare(b.name) || a.file.localeCompare(b.file);
  assert.deepEqual(tree.map(({ name, file, line }) => ({ name, file, line })).sort(byName),
    expected.sort(byName));
  for (const entry of tree) assert.equal(entry.shown, `(${entry.file})`, entry.name);
  // main calls helper, b and twice; b calls only_in_b.
  assert.deepEqual(Object.fromEntries(tree.map((entry) => [entry.name, entry.parent])),
    { main: null, helper: 'main', b: 'main', only_in_b: 'b', twice: 'main' });
  assert.deepEqual(seen.errors, []);
  await page.close();
});
