// The web page gozinto-export writes, opened from disk in headless Chromium: hover, hints,
// selection, find, links to a part, zoom and fit, and captions that try to run script.
// Usage: node --test page_test.mjs (GOZINTO_EXPORT names the built tool; exit 77 without a
// browser).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser, CHROMIUM } from './browser.mjs';

const EXPORT = process.env.GOZINTO_EXPORT;
const EXAMPLES = process.env.GOZINTO_EXAMPLES_DIR;
if (!fs.existsSync(CHROMIUM)) {
  console.log(`skipped: no browser at ${CHROMIUM}`);
  process.exit(77);
}
assert.ok(EXPORT && fs.existsSync(EXPORT), 'GOZINTO_EXPORT must name the built gozinto-export');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gozinto-page-'));
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// Writes the input, exports the page and the layout dump of the same layout.
function exportBoth(name, lines, args = []) {
  const input = path.join(dir, name);
  fs.writeFileSync(input, lines.join('\n') + '\n');
  const html = input + '.html';
  execFileSync(EXPORT, [input, '-o', html, ...args]);
  execFileSync(EXPORT, [input, '-o', input + '.json', ...args]);
  return { html, dump: JSON.parse(fs.readFileSync(input + '.json', 'utf8')) };
}

// A page that records every dialog, console error and page error: none may occur.
async function open(html, fragment = '') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  const incidents = [];
  page.on('dialog', async (dialog) => { incidents.push('dialog: ' + dialog.message()); await dialog.dismiss(); });
  page.on('console', (message) => { if (message.type() === 'error' || message.type() === 'warn') incidents.push('console: ' + message.text()); });
  page.on('pageerror', (error) => incidents.push('pageerror: ' + error.message));
  page.on('request', (request) => { if (!request.url().startsWith('file:')) incidents.push('request: ' + request.url()); });
  await page.goto(pathToFileURL(html).href + fragment);
  await page.waitForFunction(() => window.gozintoView !== undefined);
  await page.evaluate(() => window.gozintoView.drawn());
  return { page, incidents };
}

const view = (page) => page.evaluate(() => window.gozintoView.state());

// The screen point of a drawing point, in page coordinates.
async function screenOf(page, x, y) {
  return page.evaluate((x, y) => {
    const r = document.getElementById('view').getBoundingClientRect();
    const [sx, sy] = window.gozintoView.toScreen(x, y);
    return [r.left + sx, r.top + sy];
  }, x, y);
}

async function hover(page, x, y) {
  const [sx, sy] = await screenOf(page, x, y);
  await page.mouse.move(sx, sy);
  return view(page);
}

// What the dump says: a node's edges, continued through hidden nodes until real ones, and
// the real nodes at the far ends.
function reference(dump, start) {
  const outs = dump.nodes.map(() => []);
  const ins = dump.nodes.map(() => []);
  dump.edges.forEach((e, i) => { outs[e.source].push(i); ins[e.target].push(i); });
  const highlighted = new Set();
  const sources = new Set(), targets = new Set();
  const walk = (node, forward) => {
    for (const e of (forward ? outs : ins)[node]) {
      highlighted.add(e);
      const next = forward ? dump.edges[e].target : dump.edges[e].source;
      if (dump.nodes[next].visible) (forward ? targets : sources).add(dump.nodes[next].caption);
      else walk(next, forward);
    }
  };
  walk(start, true);
  walk(start, false);
  return { highlighted: [...highlighted].sort((a, b) => a - b), sources, targets };
}

const centre = (node) => [node.x + 3, node.draw_position + node.draw_size / 2];

// Whether the node's middle shows in the middle of the view.
async function assertCentred(page, node) {
  const [sx, sy, width, height] = await page.evaluate((x, y) => {
    const view = document.getElementById('view');
    return [...window.gozintoView.toScreen(x, y), view.clientWidth, view.clientHeight];
  }, node.x + 0, node.draw_position + node.draw_size / 2);
  assert.ok(Math.abs(sy - height / 2) < 1, `${node.caption} centred: at ${sy} of ${height}`);
  assert.ok(sx >= 0 && sx < width, `${node.caption} in view: at ${sx} of ${width}`);
}

// Long edges skip levels: A goes straight into E as well as through B, C, D.
const CHAIN = ['A;B', 'B;C', 'C;D', 'D;E', 'A;E', 'X;E', 'A;Y', 'Y;Z', 'Z;E', 'Q;C'];

test('hovering a node highlights exactly its edges through hidden nodes, and the hint names the real ends', async () => {
  const { html, dump } = exportBoth('chain.csv', CHAIN);
  assert.ok(dump.nodes.some((n) => !n.visible), 'the fixture must have long edges');
  const { page, incidents } = await open(html);
  for (const node of dump.nodes.filter((n) => n.visible)) {
    const state = await hover(page, ...centre(node));
    const want = reference(dump, node.index);
    assert.equal(state.node, node.index, `under the pointer: ${node.caption}`);
    assert.deepEqual(state.highlighted, want.highlighted, `highlight of ${node.caption}`);
    const [sources, arrow1, caption, arrow2, targets] = state.tip.split('\n');
    assert.equal(caption, node.caption);
    assert.equal(arrow1, '->');
    assert.equal(arrow2, '->');
    const list = (text) => new Set(text === '' ? [] : text.split(', '));
    assert.deepEqual(list(sources), want.sources, `sources of ${node.caption}`);
    assert.deepEqual(list(targets), want.targets, `targets of ${node.caption}`);
  }
  // Off the drawing nothing is highlighted, and leaving the page clears the hint.
  const away = await hover(page, dump.nodes[0].x - 20, 1);
  assert.deepEqual([away.node, away.highlighted, away.tip], [-1, [], '']);
  await page.mouse.move(999, 699);
  await page.mouse.move(-5, -5);
  assert.equal((await view(page)).tip, '');
  assert.deepEqual(incidents, []);
  await page.close();
});

test('pointing near a part of a long edge highlights the whole long edge', async () => {
  const { html, dump } = exportBoth('chain.csv', CHAIN);
  const { page } = await open(html);
  const hidden = dump.nodes.find((n) => !n.visible);
  // A hidden node has one edge in and one out: the middle of the edge into it.
  const into = dump.edges.findIndex((e) => e.target === hidden.index);
  const source = dump.nodes[dump.edges[into].source];
  const box = await page.evaluate((e) => {
    const data = JSON.parse(document.getElementById('gozinto-data').textContent);
    return data.edges.slice(e * 8 + 2, e * 8 + 6);
  }, into);
  // A point on the chord, between the ends: the curve meets it in the middle.
  const state = await hover(page, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2);
  assert.equal(state.node, -1);
  // The whole chain from the real start to the real end, and nothing else.
  const chain = new Set([into]);
  for (let n = dump.edges[into].target; !dump.nodes[n].visible;) {
    const e = dump.edges.findIndex((x) => x.source === n);
    chain.add(e);
    n = dump.edges[e].target;
  }
  for (let n = dump.edges[into].source; !dump.nodes[n].visible;) {
    const e = dump.edges.findIndex((x) => x.target === n);
    chain.add(e);
    n = dump.edges[e].source;
  }
  assert.ok(chain.has(state.edge), 'the edge near the pointer is part of the chain');
  assert.deepEqual(state.highlighted, [...chain].sort((a, b) => a - b));
  const end = [...chain].map((e) => dump.edges[e].target).find((n) => dump.nodes[n].visible);
  const start = [...chain].map((e) => dump.edges[e].source).find((n) => dump.nodes[n].visible);
  assert.equal(state.tip, `${dump.nodes[start].caption}\n->\n${dump.nodes[end].caption}`);
  assert.ok(source);
  await page.close();
});

test('the hint of a hub lists 25 sources and 25 targets and says how many more', async () => {
  const lines = [];
  for (let i = 0; i < 30; ++i) lines.push(`Product ${i};Hub`, `Hub;Part ${i}`);
  const { html, dump } = exportBoth('hub.csv', lines);
  const { page } = await open(html);
  const hub = dump.nodes.find((n) => n.caption === 'Hub');
  const { tip } = await hover(page, ...centre(hub));
  const [sources, , caption, , targets] = tip.split('\n');
  assert.equal(caption, 'Hub');
  const want = reference(dump, hub.index);
  for (const [text, all] of [[sources, want.sources], [targets, want.targets]]) {
    const names = text.split(', ');
    assert.equal(names.length, 26, text);
    assert.equal(names[25], '\u2026 and 5 more');
    assert.ok(names.slice(0, 25).every((n) => all.has(n)), text);
    assert.equal(new Set(names).size, 26, text);
  }
  await page.close();
});

test('a click selects a part, Ctrl+click adds and removes, Escape clears', async () => {
  const { html, dump } = exportBoth('chain.csv', CHAIN);
  const { page } = await open(html);
  const [a, e] = ['A', 'E'].map((c) => dump.nodes.find((n) => n.caption === c));
  const click = async (node, modifier) => {
    const [sx, sy] = await screenOf(page, ...centre(node));
    if (modifier) await page.keyboard.down(modifier);
    await page.mouse.click(sx, sy);
    if (modifier) await page.keyboard.up(modifier);
    return (await view(page)).selected.sort();
  };
  assert.deepEqual(await click(a), [a.index]);
  assert.deepEqual(await click(e), [e.index]);
  assert.deepEqual(await click(a, 'Control'), [a.index, e.index].sort());
  assert.deepEqual(await click(e, 'Control'), [a.index]);
  await page.keyboard.press('Escape');
  assert.deepEqual((await view(page)).selected, []);
  await page.close();
});

// A tall drawing: one product over 400 parts in one level.
const TALL = Array.from({ length: 400 }, (_, i) => `Machine;Part ${String(i).padStart(3, '0')}`);

test('find: Ctrl+F, k of n, next and previous with wrap-around, the match selected and centred', async () => {
  const { html, dump } = exportBoth('tall.csv', [...TALL, 'Machine;Spare WHEEL', 'Machine;wheel hub']);
  const { page, incidents } = await open(html);
  await page.keyboard.down('Control');
  await page.keyboard.press('f');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'find');
  await page.keyboard.type('wHeEl');
  const captionOf = (state) => dump.nodes[state.selected[0]].caption;
  const steps = [[null, '1 of 2'], ['Enter', '2 of 2'], ['Enter', '1 of 2'], ['Shift+Enter', '2 of 2'], ['F3', '1 of 2']];
  const seen = [];
  for (const [key, count] of steps) {
    if (key === 'Shift+Enter') {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Shift');
    } else if (key) {
      await page.keyboard.press(key);
    }
    const state = await view(page);
    assert.equal(state.count, count);
    assert.equal(state.selected.length, 1);
    seen.push(captionOf(state));
    await assertCentred(page, dump.nodes[state.selected[0]]);
  }
  assert.deepEqual(new Set(seen), new Set(['Spare WHEEL', 'wheel hub']));
  assert.equal(seen[0], seen[2]);
  await page.keyboard.type('zzz');
  assert.equal((await view(page)).count, 'no match');
  // Escape leaves the box for the drawing, whose keys work at once.
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'view');
  assert.equal((await view(page)).count, '');
  const top = (await view(page)).oy;
  await page.keyboard.press('PageDown');
  assert.ok((await view(page)).oy > top);
  assert.deepEqual(incidents, []);
  await page.close();
});

test('a link with #part= selects and centres that part, also when the fragment changes', async () => {
  const { html, dump } = exportBoth('tall.csv', [...TALL, 'Machine;Gear & Shaft 3/4"']);
  const target = dump.nodes.find((n) => n.caption === 'Gear & Shaft 3/4"');
  const { page } = await open(html, '#part=' + encodeURIComponent(target.caption));
  let state = await view(page);
  assert.deepEqual(state.selected, [target.index]);
  await assertCentred(page, target);
  const other = dump.nodes.find((n) => n.caption === 'Part 007');
  await page.evaluate((c) => { window.location.hash = 'part=' + encodeURIComponent(c); }, other.caption);
  await page.waitForFunction((i) => window.gozintoView.state().selected[0] === i, {}, other.index);
  await page.evaluate(() => { window.location.hash = 'part=No%20such%20part'; });
  await page.waitForFunction(() => window.gozintoView.state().count.includes('No such part'));
  state = await view(page);
  assert.deepEqual(state.selected, [other.index], 'an unknown part changes nothing');
  await page.close();
});

test('zoom with the wheel keeps the hovered node under the pointer; 0 fits, 1 is 100 %', async () => {
  const { html, dump } = exportBoth('tall.csv', TALL);
  const { page } = await open(html);
  const node = dump.nodes.find((n) => n.caption === 'Part 005');
  const [sx, sy] = await screenOf(page, ...centre(node));
  await page.mouse.move(sx, sy);
  const zooms = [];
  for (const delta of [-300, -300, 400, 900, 900]) {
    await page.mouse.wheel({ deltaY: delta });
    await page.evaluate(() => window.gozintoView.drawn());
    const state = await view(page);
    zooms.push(state.zoom);
    assert.equal(state.node, node.index, `still under the pointer at ${state.zoom}`);
    assert.ok(state.highlighted.length > 0);
  }
  assert.ok(zooms[1] > zooms[0] && zooms[0] > 1 && zooms[4] < zooms[3] && zooms[3] < 1, zooms.join(' '));
  await page.keyboard.press('0');
  let state = await view(page);
  const size = await page.evaluate(() => [document.getElementById('view').clientWidth, document.getElementById('view').clientHeight]);
  const data = await page.evaluate(() => { const d = JSON.parse(document.getElementById('gozinto-data').textContent); return [d.width, d.height]; });
  assert.ok(data[1] * state.zoom <= size[1] + 1e-6 && data[0] * state.zoom <= size[0] + 1e-6, 'the whole drawing in view');
  assert.ok(data[1] * state.zoom > size[1] - 1, 'and no smaller than needed');
  assert.deepEqual([state.ox, state.oy], [0, 0]);
  // Zooming out beyond the fit does nothing.
  await page.mouse.wheel({ deltaY: 500 });
  assert.equal((await view(page)).zoom, state.zoom);
  await page.keyboard.press('1');
  state = await view(page);
  assert.equal(state.zoom, 1);
  // Dragging the background pans by as much as the pointer moved.
  const before = state.oy;
  await page.mouse.move(5, 400);
  await page.mouse.down();
  await page.mouse.move(5, 300, { steps: 4 });
  await page.mouse.up();
  assert.equal((await view(page)).oy, before + 100);
  await page.close();
});

// Dark pixels of the drawing's canvas inside each box given in drawing coordinates (the canvas
// read back once: repeated read-backs draw a warning of their own).
async function darkPixels(page, boxes) {
  return page.evaluate((boxes) => {
    const ratio = window.devicePixelRatio;
    const canvas = document.getElementById('base');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return boxes.map(([l, t, w, h]) => {
      const [x, y] = window.gozintoView.toScreen(l, t);
      let dark = 0;
      for (let py = Math.round(y * ratio); py < Math.round((y + h) * ratio); ++py)
        for (let px = Math.round(x * ratio); px < Math.round((x + w) * ratio); ++px) {
          const i = (py * canvas.width + px) * 4;
          if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 200) ++dark;
        }
      return dark;
    });
  }, boxes);
}

test('with --edge-quantities each edge shows its quantity beside its end, as in the viewer', async () => {
  const lines = ['Car;Wheel;417', 'Car;Axle;2', 'Axle;Wheel;39'];
  const labelled = exportBoth('quantities.csv', lines, ['--weights', '--edge-quantities']);
  const plain = exportBoth('plain-quantities.csv', lines, ['--weights']);
  const { page, incidents } = await open(labelled.html);
  const quantities = await page.evaluate(() => JSON.parse(document.getElementById('gozinto-data').textContent).quantities);
  assert.deepEqual([...quantities.texts].sort(), ['2', '39', '417']);
  const boxes = quantities.texts.map((_, i) => quantities.boxes.slice(i * 4, i * 4 + 4));
  const withLabels = await darkPixels(page, boxes);
  const { page: plainPage } = await open(plain.html);
  assert.equal(await plainPage.evaluate(() => JSON.parse(document.getElementById('gozinto-data').textContent).quantities), undefined);
  const without = await darkPixels(plainPage, boxes);
  boxes.forEach((box, i) => assert.ok(withLabels[i] > without[i] + 5, `label ${quantities.texts[i]}: ${withLabels[i]} vs ${without[i]} dark pixels`));
  assert.deepEqual(incidents, []);
  await page.close();
  await plainPage.close();
});

const HOSTILE = ['</script><script>alert(1)</script>', '"><img src=x onerror=alert(2)>', "<style>*{display:none}</style>'\u2028"];

test('captions and a file name that look like markup show as text and run nothing', async () => {
  const name = '"><img src=x onerror=alert(3)>.csv';
  const { html, dump } = exportBoth(name, [
    `${HOSTILE[0]};${HOSTILE[1]}`, `${HOSTILE[1]};${HOSTILE[2]}`, `${HOSTILE[0]};Plain`]);
  const { page, incidents } = await open(html);
  assert.equal(await page.evaluate(() => document.getElementById('title').textContent), name);
  assert.equal(await page.title(), name);
  assert.equal(await page.evaluate(() => document.querySelectorAll('script').length), 2, 'no script element added');
  assert.equal(await page.evaluate(() => document.querySelectorAll('img, style').length), 1, 'only the page\'s own style');
  for (const caption of HOSTILE) {
    const node = dump.nodes.find((n) => n.caption === caption);
    assert.ok(node, caption);
    const { tip } = await hover(page, ...centre(node));
    assert.equal(tip.split('\n')[2], caption);
  }
  await page.click('#find');
  await page.keyboard.type('onerror');
  assert.equal((await view(page)).count, '1 of 1');
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.deepEqual(incidents, []);
  // The policy allows the page's own script and nothing else: an injected one is refused.
  const refused = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', (event) => resolve(event.violatedDirective));
    const script = document.createElement('script');
    script.textContent = 'window.injected = true';
    document.body.append(script);
  }));
  assert.match(refused, /^script-src/);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  await page.close();
});

test('the example page in the repository is what the export writes today', () => {
  const example = path.join(EXAMPLES, 'demo.html');
  const fresh = path.join(dir, 'demo.html');
  execFileSync(EXPORT, [path.join(EXAMPLES, 'demo.csv'), '-o', fresh]);
  assert.ok(fs.readFileSync(fresh).equals(fs.readFileSync(example)),
            `examples/demo.html is stale: gozinto-export examples/demo.csv -o examples/demo.html`);
});
