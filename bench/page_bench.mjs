// The exported web page in headless Chromium: milliseconds from navigation to the first
// finished draw, and per pointer move (hit test, highlight, hint) at 100 % and fitted.
// Run from the repository's top folder after `npm ci` in tests/browser:
//   node bench/page_bench.mjs PAGE.html...
// bench/page_bench.sh writes the pages from generated bills of materials.
import { launchBrowser } from '../tests/browser/browser.mjs';
import { pathToFileURL } from 'node:url';
import fs from 'node:fs';

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const browser = await launchBrowser();
console.log('page | size | load + first draw | redraw at 100 % | hover at 100 % | redraw fitted | hover fitted');
for (const file of process.argv.slice(2)) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const started = Date.now();
  await page.goto(pathToFileURL(file).href);
  await page.waitForFunction(() => window.gozintoView !== undefined);
  await page.evaluate(() => window.gozintoView.drawn());
  const load = Date.now() - started;
  // Pointer moves onto the nodes in view and between them, each answered before the next
  // frame would start: hit test, highlight and hint.
  const hover = () => page.evaluate(async () => {
    const view = document.getElementById('view');
    const r = view.getBoundingClientRect();
    const data = JSON.parse(document.getElementById('gozinto-data').textContent);
    const points = [];
    for (let n = 0; n < data.captions.length && points.length < 400; ++n) {
      if (data.nodes[n * 10 + 3] !== 1) continue;
      const [sx, sy] = window.gozintoView.toScreen(data.nodes[n * 10] + 2, data.nodes[n * 10 + 1] + data.nodes[n * 10 + 2] / 2);
      if (sx >= 0 && sy >= 0 && sx < r.width && sy < r.height) points.push([sx, sy], [sx + 30, sy + 3]);
    }
    const times = [];
    for (const [x, y] of points) {
      const t0 = performance.now();
      view.dispatchEvent(new PointerEvent('pointermove', { clientX: r.left + x, clientY: r.top + y, bubbles: true }));
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    return [times[times.length >> 1], times[Math.floor(times.length * 0.95)], window.gozintoView.state().node];
  });
  const redraw = () => page.evaluate(async () => {
    const times = [];
    for (let i = 0; i < 5; ++i) {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown', bubbles: true }));
      times.push(await window.gozintoView.drawn());
    }
    return times;
  });
  const atFull = [median(await redraw()), await hover()];
  await page.keyboard.press('0');
  await page.evaluate(() => window.gozintoView.drawn());
  const fitted = [median(await redraw()), await hover()];
  const ms = (v) => v.toFixed(1) + ' ms';
  const size = (fs.statSync(file).size / 1e6).toFixed(1) + ' MB';
  console.log(`${file} | ${size} | ${load} ms | ${ms(atFull[0])} | ${ms(atFull[1][0])} (p95 ${ms(atFull[1][1])}) | ` +
              `${ms(fitted[0])} | ${ms(fitted[1][0])} (p95 ${ms(fitted[1][1])})`);
  await page.close();
}
await browser.close();
