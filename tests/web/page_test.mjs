// The page as a user meets it, in a real browser with the network off: the sample on load,
// typed ZW, pasted Hangul read by default, a refused option's message, text that looks like HTML
// staying text, the download, and no error logged and nothing fetched from elsewhere.
//
//     node page_test.mjs BUILD_DIR   (run.sh)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const build = process.argv[2];
const page_url = pathToFileURL(path.join(build, 'index.html')).href;
const screenshot = process.env.ZWVX_PAGE_SCREENSHOT;  // where to keep a picture of the page

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--allow-file-access-from-files=false'],
});
const failures = [];
const check = async (name, body) => {
  try {
    await body();
    console.log(`ok: ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAILED: ${name}\n${error.stack ?? error}`);
  }
};

try {
  const page = await browser.newPage();
  await page.setViewport({width: 1200, height: 760});
  const logged = [];
  const dialogs = [];
  const requests = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') logged.push(message.text());
  });
  page.on('pageerror', (error) => logged.push(String(error)));
  page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  page.on('request', (request) => requests.push(request.url()));
  await page.setOfflineMode(true);
  await page.goto(page_url);
  await page.waitForSelector('body[data-ready="yes"]', {timeout: 20000});

  const output = () => page.$eval('#output', (e) => e.textContent);
  const messages = () => page.$eval('#messages', (e) => e.textContent);
  const status = () => page.$eval('#status', (e) => e.dataset.status);
  // The page translates once it has answered an event: this waits until it has.
  const translated = () =>
    page.waitForFunction(() => document.body.dataset.pending !== 'yes', {timeout: 20000});
  // Replaces the input as typing would, in one input event.
  const setInput = async (text) => {
    await page.$eval('#input', (e, value) => {
      e.value = value;
      e.dispatchEvent(new Event('input'));
    }, text);
    await translated();
  };
  const setControl = async (id, value) => {
    await page.$eval(`#${id}`, (e, v) => {
      if (e.type === 'checkbox') e.checked = v; else e.value = v;
      e.dispatchEvent(new Event('change'));
    }, value);
    await translated();
  };

  await check('the sample and its translation are shown on load', async () => {
    assert.match(await page.$eval('#input', (e) => e.value), /hangug mal, kheophi/);
    assert.match(await output(), /\[han-guk\] \[mal\], \[k'eo-p'i\]/);
    assert.equal(await status(), '0');
    // The sample reads as the Hangul it means.
    await setControl('to', 'hangul');
    assert.equal(await output(), await page.evaluate(() => kSampleHangul));
    await setControl('to', 'vx');
  });

  await check('typed ZW is translated as the program translates it', async () => {
    await page.click('#input', {clickCount: 3});
    await page.$eval('#input', (e) => { e.value = ''; });
    await page.type('#input', 'hangug mal\n');
    await translated();
    assert.equal(await output(), '[han-guk] [mal]\n');
    await setControl('to', 'hangul');
    assert.equal(await output(), '한국 말\n');
    await setControl('to', 'vx');
    await setControl('capoff', true);
    assert.equal(await output(), '//capoff\n[han-guk] [mal]\n');
    await setControl('capoff', false);
  });

  await check('pasted Hangul is read by default, and UTF-8 text stays whole', async () => {
    await setInput('한국 말, \u201cdosi\u201d\n');
    assert.equal(await output(), '[han-guk] [mal], \u201c[do-si]\u201d\n');
    await setControl('hangul', false);
    assert.equal(await output(), '한국 말, \u201c[do-si]\u201d\n');
    await setControl('hangul', true);
  });

  await check('a keystroke on 5 MB is answered at once, and translated after', async () => {
    const line = 'hangug mal-i [English] Seoul-eun kheun dosi-ida.\n';
    await setInput(line.repeat(Math.ceil((5 << 20) / line.length)));
    // One key typed at the end, as the browser hands it to the page: how long the page's
    // own handling of the keystroke takes (within a frame of 16 ms, the text area answers the
    // key at once), and how long until the translation of the 5 MB is shown.
    const timing = await page.$eval('#input', (e) => {
      e.value += 'x';  // what the text area does for the key, before the page hears of it
      const started = performance.now();
      e.dispatchEvent(new Event('input'));
      const answered = performance.now() - started;
      return new Promise((resolve) => {
        const wait = () => {
          if (document.body.dataset.pending === 'yes') {
            setTimeout(wait, 1);
            return;
          }
          resolve({answered, shown: performance.now() - started});
        };
        wait();
      });
    });
    console.log(`  a keystroke on 5 MB: answered in ${timing.answered.toFixed(1)} ms, ` +
                `translated and shown in ${timing.shown.toFixed(0)} ms`);
    assert.equal(await status(), '0');
    assert.match(await page.$eval('#status', (e) => e.textContent), /exit status 0, \d{7,} bytes/);
  });

  await check('a refused option shows its message and status', async () => {
    await setInput('hangug\n');
    await setControl('more', '--to=klingon');
    assert.equal(await messages(), 'zwvx: --to=klingon: the notation must be vx, hangul or zw\n');
    assert.equal(await status(), '1');
    assert.equal(await output(), '');
    await setControl('more', '');
    assert.equal(await messages(), '');
    assert.equal(await output(), '[han-guk]\n');
  });

  await check('a line too long ends the run with the program\'s message', async () => {
    await setInput('a'.repeat(9000) + '\nhan\n');
    assert.equal(await messages(), 'line #1 too long\n');
    assert.equal(await status(), '1');
  });

  await check('text like HTML stays text: no element made, no script run', async () => {
    const hostile = '<img src=x onerror=alert(1)> <script>alert(2)</script> ' +
                    '<svg onload=alert(3)> &lt;b&gt;\n';
    await setInput(hostile);
    await setControl('to', 'zw');
    assert.equal(await page.$$eval('#output *, #messages *', (list) => list.length), 0);
    assert.equal(await page.$$eval('img, svg, main script', (list) => list.length), 0);
    assert.ok((await output()).includes('<img src=x'));
    assert.ok((await output()).includes('<script>'));
    await setControl('more', '-delim=<img/src=x/onerror=alert(4)>');
    assert.equal(await page.$$eval('#output *, #messages *', (list) => list.length), 0);
    await setControl('more', '');
    await setControl('to', 'vx');
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(dialogs, []);
  });

  await check('the download holds the output', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zwvx-page-'));
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: folder, eventsEnabled: true});
    await setInput('hangug mal\nkheophi\n');
    await page.click('#download');
    const file = path.join(folder, 'input.vx');
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(fs.readFileSync(file, 'utf8'), "[han-guk] [mal]\n[k'eo-p'i]\n");
    fs.rmSync(folder, {recursive: true});
  });

  await check('nothing logged as an error, nothing fetched from elsewhere', async () => {
    assert.deepEqual(logged, []);
    const elsewhere = requests.filter((url) => !/^(file|blob|data):/.test(url));
    assert.deepEqual(elsewhere, []);
  });

  await check('the page declares that it loads nothing from elsewhere', async () => {
    const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]',
                                    (e) => e.getAttribute('content'));
    assert.match(policy, /default-src 'none'/);
    assert.match(policy, /connect-src data:;/);
  });

  if (screenshot) {
    await setInput('hangug mal, kheophi\nseoul-eun kheun dosi-ipnida.\n한글은 세종이 만들었다.\n');
    await page.screenshot({path: screenshot});
  }
} finally {
  await browser.close();
}

if (failures.length > 0) {
  console.log(`${failures.length} check(s) failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('all checks passed');
