'use strict';
// The drawing of a bill of materials on a canvas, from the layout's arrays: only what is in
// view is drawn; the highlight of the edges under the pointer lies on a canvas of its own, so
// pointing never redraws the drawing.
(function () {
  const data = JSON.parse(document.getElementById('gozinto-data').textContent);
  const NF = 10;  // numbers per node: x, y, height, visible, fill, outline, caption l, t, r, b
  const EF = 8;   // numbers per edge: source, target, x1, y1, x2, y2, thickness, forward
  const nodes = Int32Array.from(data.nodes);
  const edges = Int32Array.from(data.edges);
  const captions = data.captions;
  const nodeCount = captions.length;
  const edgeCount = edges.length / EF;
  const width = data.nodeWidth;
  const colors = data.colors;
  const HINT_CAP = 25;

  const nx = (n) => nodes[n * NF];
  const ny = (n) => nodes[n * NF + 1];
  const nh = (n) => nodes[n * NF + 2];
  const visible = (n) => nodes[n * NF + 3] === 1;
  const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0');

  // Out-edges per node in list order: the edges come grouped by source in that order.
  const outStart = new Int32Array(nodeCount + 1);
  for (let e = 0; e < edgeCount; ++e) outStart[edges[e * EF] + 1]++;
  for (let n = 0; n < nodeCount; ++n) outStart[n + 1] += outStart[n];
  const outEdges = new Int32Array(edgeCount);
  {
    const fill = outStart.slice(0, nodeCount);
    for (let e = 0; e < edgeCount; ++e) outEdges[fill[edges[e * EF]]++] = e;
  }

  // Levels, each with its visible nodes sorted by top, for finding what is in view or under
  // the pointer by bisection. `rank` keeps the order the viewer tests them in.
  const rank = new Int32Array(nodeCount);
  const levels = data.levels.map((list, l) => {
    list.forEach((n, i) => { rank[n] = i; });
    const shown = Int32Array.from(list.filter(visible)).sort((a, b) => ny(a) - ny(b) || rank[a] - rank[b]);
    let capLeft = Infinity, capRight = -Infinity, tallest = 0;
    for (const n of shown) {
      tallest = Math.max(tallest, nh(n));
      if (nodes[n * NF + 8] > nodes[n * NF + 6]) {
        capLeft = Math.min(capLeft, nodes[n * NF + 6]);
        capRight = Math.max(capRight, nodes[n * NF + 8]);
        tallest = Math.max(tallest, nodes[n * NF + 9] - ny(n), ny(n) - nodes[n * NF + 7]);
      }
    }
    const x = list.length ? nx(list[0]) : 0;
    return { index: l, x, shown, left: Math.min(x, capLeft), right: Math.max(x + width, capRight), tallest };
  });
  const levelOf = new Int32Array(nodeCount);
  data.levels.forEach((list, l) => list.forEach((n) => { levelOf[n] = l; }));

  // Edges in bands of equal horizontal extent (the gap between two levels), each sorted by
  // its upper end, in blocks that know their lowest end: a query skips whole blocks.
  const BLOCK = 32;
  const edgeTop = (e) => Math.min(edges[e * EF + 3], edges[e * EF + 5]);
  const edgeBottom = (e) => Math.max(edges[e * EF + 3], edges[e * EF + 5]) + Math.abs(edges[e * EF + 6]) + 1;
  const bands = new Map();
  for (let e = 0; e < edgeCount; ++e) {
    const l = Math.min(edges[e * EF + 2], edges[e * EF + 4]);
    const r = Math.max(edges[e * EF + 2], edges[e * EF + 4]);
    const key = l + ':' + r;
    let band = bands.get(key);
    if (!band) bands.set(key, (band = { left: l - 10, right: r + 10, list: [] }));
    band.list.push(e);
  }
  for (const band of bands.values()) {
    band.edges = Int32Array.from(band.list).sort((a, b) => edgeTop(a) - edgeTop(b));
    delete band.list;
    band.blockBottom = new Int32Array(Math.ceil(band.edges.length / BLOCK));
    for (let b = 0; b < band.blockBottom.length; ++b) {
      let bottom = -Infinity;
      for (let i = b * BLOCK; i < Math.min(band.edges.length, (b + 1) * BLOCK); ++i)
        bottom = Math.max(bottom, edgeBottom(band.edges[i]));
      band.blockBottom[b] = bottom;
    }
  }
  const bandList = [...bands.values()];

  // The first index of a sorted list whose key is at least `value`.
  function lowerBound(list, key, value) {
    let lo = 0, hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (key(list[mid]) < value) lo = mid + 1; else hi = mid;
    }
    return lo;
  }

  function edgesIn(left, top, right, bottom, visit) {
    for (const band of bandList) {
      if (band.right < left || band.left > right) continue;
      const end = lowerBound(band.edges, edgeTop, bottom + 1);
      for (let b = 0; b * BLOCK < end; ++b) {
        if (band.blockBottom[b] < top) continue;
        for (let i = b * BLOCK; i < Math.min(end, (b + 1) * BLOCK); ++i)
          if (edgeBottom(band.edges[i]) >= top) visit(band.edges[i]);
      }
    }
  }

  function nodesIn(left, top, right, bottom, visit) {
    for (const level of levels) {
      if (level.right < left || level.left > right) continue;
      const list = level.shown;
      for (let i = lowerBound(list, ny, top - level.tallest); i < list.length && ny(list[i]) <= bottom; ++i) visit(list[i]);
    }
  }

  // ---- The view: drawing coordinates (x, y) show at ((x - ox) * zoom, (y - oy) * zoom).
  const view = document.getElementById('view');
  const base = document.getElementById('base');
  const over = document.getElementById('over');
  const tip = document.getElementById('tip');
  const findBox = document.getElementById('find');
  const countText = document.getElementById('count');
  const zoomText = document.getElementById('zoom');
  document.getElementById('title').textContent = data.title;
  document.title = data.title;
  const state = { zoom: 1, ox: 0, oy: 0, node: -1, edge: -1, highlighted: new Set(), pointer: null };
  const selected = new Set(data.selected);
  let viewWidth = 1, viewHeight = 1, ratio = 1;

  const MAX_ZOOM = 8;
  function fitZoom() { return Math.min(viewWidth / data.width, viewHeight / data.height, 1); }
  function minZoom() { return Math.min(fitZoom(), 1); }

  // The drawing may move freely, as long as some of it stays in view: zooming around the
  // pointer then keeps the point under it wherever it is, also in a narrow drawing.
  function clampOffsets() {
    const keep = (length, view) => Math.min(48, length * state.zoom, view) / state.zoom;
    const clamp = (v, length, view) => Math.min(Math.max(v, keep(length, view) - view / state.zoom), length - keep(length, view));
    state.ox = clamp(state.ox, data.width, viewWidth);
    state.oy = clamp(state.oy, data.height, viewHeight);
  }

  function resize() {
    ratio = window.devicePixelRatio || 1;
    viewWidth = Math.max(view.clientWidth, 1);
    viewHeight = Math.max(view.clientHeight, 1);
    for (const canvas of [base, over]) {
      canvas.width = Math.round(viewWidth * ratio);
      canvas.height = Math.round(viewHeight * ratio);
      canvas.style.width = viewWidth + 'px';
      canvas.style.height = viewHeight + 'px';
    }
    state.zoom = Math.max(state.zoom, minZoom());
    clampOffsets();
    redraw();
  }

  function prepare(canvas) {
    const g = canvas.getContext('2d');
    g.setTransform(ratio * state.zoom, 0, 0, ratio * state.zoom, -state.ox * ratio * state.zoom, -state.oy * ratio * state.zoom);
    return g;
  }

  function visibleRect() {
    return [state.ox, state.oy, state.ox + viewWidth / state.zoom, state.oy + viewHeight / state.zoom];
  }

  function edgeColor(e, highlighted) {
    const forward = edges[e * EF + 7] === 1;
    return forward ? (highlighted ? colors.highlight : colors.edge) : (highlighted ? colors.backHighlight : colors.back);
  }

  function traceEdge(g, e) {
    const x1 = edges[e * EF + 2], y1 = edges[e * EF + 3], x2 = edges[e * EF + 4], y2 = edges[e * EF + 5];
    if (data.edgeShape === 0 || state.zoom < 0.2) {
      g.moveTo(x1 + 0.5, y1 + 0.5);
      g.lineTo(x2 + 0.5, y2 + 0.5);
      return;
    }
    const curve = (a, b) => {
      g.moveTo(x1 + 0.5, a + 0.5);
      g.bezierCurveTo(x1 + 10.5, a + 0.5, x2 - 9.5, b + 0.5, x2 + 0.5, b + 0.5);
    };
    curve(y1, y2);
    // A thick edge is a band: its upper and lower border.
    const thickness = edges[e * EF + 6];
    if (thickness > 1) curve(y1 + thickness, y2 + thickness);
  }

  // Strokes edges one colour at a time, in long paths: far fewer calls than one per edge.
  function strokeEdges(g, list, highlighted) {
    // One pixel of the drawing, but never thinner than one on the screen.
    g.lineWidth = state.zoom < 1 ? 1 / state.zoom : 1;
    const byColor = new Map();
    for (const e of list) {
      const color = edgeColor(e, highlighted);
      if (!byColor.has(color)) byColor.set(color, []);
      byColor.get(color).push(e);
    }
    for (const [color, group] of byColor) {
      g.strokeStyle = color;
      g.beginPath();
      for (const e of group) traceEdge(g, e);
      g.stroke();
    }
  }

  // Nodes grouped by colour: one fill style per group instead of one per node.
  function drawNodes(g, list) {
    if (data.nodeShape === 0 || !list.length) return;
    const groups = new Map();
    const add = (color, n) => {
      if (!groups.has(color)) groups.set(color, []);
      groups.get(color).push(n);
    };
    if (data.nodeShape === 1) {
      // The outline is the rectangle itself, the fill one pixel inside it.
      for (const n of list) add(nodes[n * NF + 5], n);
      for (const [color, group] of groups) {
        g.fillStyle = hex(color);
        for (const n of group) g.fillRect(nx(n), ny(n), width, nh(n));
      }
      groups.clear();
      for (const n of list) add(nodes[n * NF + 4], n);
      for (const [color, group] of groups) {
        g.fillStyle = hex(color);
        for (const n of group) g.fillRect(nx(n) + 1, ny(n) + 1, width - 2, nh(n) - 2);
      }
      return;
    }
    g.lineWidth = 1 / state.zoom;
    for (const n of list) {
      const x = nx(n), y = ny(n), h = nh(n);
      g.beginPath();
      g.ellipse(x + width / 2, y + h / 2, Math.max(width / 2 - 0.5, 0), Math.max(h / 2 - 0.5, 0), 0, 0, 2 * Math.PI);
      g.fillStyle = hex(nodes[n * NF + 4]);
      g.fill();
      g.strokeStyle = hex(nodes[n * NF + 5]);
      g.stroke();
    }
  }

  function drawCaptions(g, list) {
    // Text too small to read is left out, as in the viewer.
    if (data.fontPx * state.zoom < 4) return;
    g.font = data.fontPx + 'px ' + data.font;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    for (const n of list) {
      const l = nodes[n * NF + 6], t = nodes[n * NF + 7], r = nodes[n * NF + 8], b = nodes[n * NF + 9];
      if (r <= l || !captions[n]) continue;
      if (selected.has(n)) {
        g.fillStyle = colors.selection;
        g.fillRect(l, t, r - l, b - t);
        g.fillStyle = colors.selectedText;
      } else {
        g.fillStyle = colors.text;
      }
      g.fillText(captions[n], (l + r) / 2, (t + b) / 2);
    }
  }

  // Each edge's quantity beside its end, in the text colour, where the export wrote them.
  const quantities = data.quantities;
  function drawQuantities(g, left, top, right, bottom) {
    if (!quantities || quantities.fontPx * state.zoom < 4) return;
    const boxes = quantities.boxes;
    g.font = quantities.fontPx + 'px ' + quantities.font;
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillStyle = colors.text;
    for (let i = 0; i < quantities.texts.length; ++i) {
      const l = boxes[i * 4], t = boxes[i * 4 + 1], w = boxes[i * 4 + 2], h = boxes[i * 4 + 3];
      if (l > right || l + w < left || t > bottom || t + h < top) continue;
      g.fillText(quantities.texts[i], l + w / 2, t + h / 2);
    }
  }

  let pending = 0;
  let lastDraw = 0;
  function redraw() {
    if (!pending) pending = requestAnimationFrame(drawNow);
  }

  function drawNow() {
    pending = 0;
    const started = performance.now();
    const g = prepare(base);
    const [left, top, right, bottom] = visibleRect();
    g.fillStyle = colors.background;
    g.fillRect(left - 1, top - 1, right - left + 2, bottom - top + 2);
    const inView = [];
    edgesIn(left, top, right, bottom, (e) => inView.push(e));
    strokeEdges(g, inView, false);
    const shown = [];
    nodesIn(left, top, right, bottom, (n) => shown.push(n));
    drawCaptions(g, shown);
    drawQuantities(g, left, top, right, bottom);
    drawNodes(g, shown);
    drawOverlay();
    zoomText.textContent = Math.round(state.zoom * 1000) / 10 + '\u202F%';
    lastDraw = performance.now() - started;
  }

  // The highlighted edges over the drawing, and the nodes at their ends over them.
  function drawOverlay() {
    const g = prepare(over);
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, over.width, over.height);
    g.restore();
    if (!state.highlighted.size) return;
    const [left, top, right, bottom] = visibleRect();
    const list = [];
    const ends = new Set();
    for (const e of state.highlighted) {
      const x1 = edges[e * EF + 2], x2 = edges[e * EF + 4];
      if (Math.max(x1, x2) + 10 < left || Math.min(x1, x2) - 10 > right) continue;
      if (edgeBottom(e) < top || edgeTop(e) > bottom) continue;
      list.push(e);
      for (const n of [edges[e * EF], edges[e * EF + 1]]) if (visible(n)) ends.add(n);
    }
    strokeEdges(g, list, true);
    drawNodes(g, [...ends]);
  }

  // ---- Highlighting: a node's edges, continued through hidden nodes until real ones.
  function collectConnected(start, set, backward, forward) {
    if (set.nodes.has(start)) return;
    set.nodes.add(start);
    const stack = [{ node: start, backward, forward, inIndex: 0, outIndex: 0 }];
    while (stack.length) {
      const frame = stack[stack.length - 1];
      const ins = data.inEdges[frame.node];
      const outCount = outStart[frame.node + 1] - outStart[frame.node];
      let next = -1, nextBackward = false;
      if (frame.backward && frame.inIndex < ins.length) {
        const e = ins[frame.inIndex++];
        set.edges.add(e);
        if (!visible(edges[e * EF])) { next = edges[e * EF]; nextBackward = true; }
      } else if (frame.forward && frame.outIndex < outCount) {
        frame.inIndex = ins.length;
        const e = outEdges[outStart[frame.node] + frame.outIndex++];
        set.edges.add(e);
        if (!visible(edges[e * EF + 1])) next = edges[e * EF + 1];
      } else {
        stack.pop();
        continue;
      }
      if (next >= 0 && !set.nodes.has(next)) {
        set.nodes.add(next);
        stack.push({ node: next, backward: nextBackward, forward: !nextBackward, inIndex: 0, outIndex: 0 });
      }
    }
  }

  function highlightOf(node, edge) {
    const set = { nodes: new Set(), edges: new Set() };
    if (node >= 0) {
      collectConnected(node, set, true, true);
    } else if (edge >= 0) {
      set.edges.add(edge);
      if (!visible(edges[edge * EF])) collectConnected(edges[edge * EF], set, true, false);
      if (!visible(edges[edge * EF + 1])) collectConnected(edges[edge * EF + 1], set, false, true);
    }
    return set.edges;
  }

  // ---- Hit tests in drawing coordinates, in the viewer's order: later levels first, later
  // nodes first; the nearest edge, the first found of equally near ones.
  function nodeAt(px, py) {
    for (let l = levels.length - 1; l >= 0; --l) {
      const level = levels[l];
      if (px < level.x || px >= level.x + width) continue;
      let best = -1;
      const list = level.shown;
      for (let i = lowerBound(list, ny, py - level.tallest); i < list.length && ny(list[i]) <= py; ++i) {
        const n = list[i];
        if (py < ny(n) + nh(n) && (best < 0 || rank[n] > rank[best])) best = n;
      }
      if (best >= 0) return best;
    }
    return -1;
  }

  function pointDistance(x1, y1, x2, y2) {
    // Half a pixel up, then to the nearest even on a tie, as the viewer's integer distance.
    return Math.min(roundHalfEven(Math.sqrt((x2 - x1) * (x2 - x1) + (y1 - y2) * (y1 - y2)) + 0.5), 2147483647);
  }
  function roundHalfEven(v) {
    const f = Math.floor(v), d = v - f;
    return d > 0.5 || (d === 0.5 && f % 2 !== 0) ? f + 1 : f;
  }
  function lineDistance(x, y, x1, y1, x2, y2) {
    let d = pointDistance(x, y, x1, y1);
    if (d <= 1) return d;
    d = Math.min(d, pointDistance(x, y, x2, y2));
    if (d <= 1) return d;
    const f = Math.fround;
    let footX, footY;
    if (Math.abs(x1 - x2) <= 1) {
      footX = x1; footY = y;
    } else if (Math.abs(y1 - y2) <= 1) {
      footX = x; footY = y1;
    } else {
      const m = f(f(y2 - y1) / f(x2 - x1));
      const b = f(y1 - f(x1 * m));
      const m2 = f(-1 / m);
      const b2 = f(y - f(x * m2));
      footX = f(f(b2 - b) / f(m - m2));
      footY = f(f(footX * m) + b);
    }
    if (x1 < x2 && (footX < x1 || footX > x2)) return d;
    if (x1 > x2 && (footX > x1 || footX < x2)) return d;
    const p = f(Math.sqrt(f(f(f(x - footX) * f(x - footX)) + f(f(y - footY) * f(y - footY)))));
    return Math.min(d, roundHalfEven(p));
  }

  // The edge nearest the point within `reach` drawing pixels, ties to the viewer's first.
  function edgeAt(px, py, reach) {
    const x = Math.floor(px), y = Math.floor(py);
    let best = -1, bestDistance = Infinity, bestOrder = null;
    edgesIn(px - reach, py - reach, px + reach, py + reach, (e) => {
      const d = lineDistance(x, y, edges[e * EF + 2], edges[e * EF + 3], edges[e * EF + 4], edges[e * EF + 5]);
      if (d > reach) return;
      // The viewer visits levels and their nodes from the last, out-edges from the last.
      const s = edges[e * EF];
      const order = [levelOf[s], rank[s], e];
      const earlier = bestOrder && (order[0] !== bestOrder[0] ? order[0] > bestOrder[0]
                                    : order[1] !== bestOrder[1] ? order[1] > bestOrder[1] : order[2] > bestOrder[2]);
      if (d < bestDistance || (d === bestDistance && earlier)) {
        best = e; bestDistance = d; bestOrder = order;
      }
    });
    return best;
  }

  // ---- The hint: real sources, the node, real targets, each list capped.
  function cappedList(list) {
    const names = list.slice(0, HINT_CAP).map((n) => captions[n]).join(', ');
    return list.length <= HINT_CAP ? names : names + ', \u2026 and ' + (list.length - HINT_CAP) + ' more';
  }

  function hintText(node, edge) {
    if (node >= 0) {
      const [sources, targets] = data.neighbours[node];
      return cappedList(sources) + '\n->\n' + captions[node] + '\n->\n' + cappedList(targets);
    }
    if (edge >= 0) {
      const ends = data.longEdgeEnds[edge] || [[edges[edge * EF]], [edges[edge * EF + 1]]];
      return cappedList(ends[0]) + '\n->\n' + cappedList(ends[1]);
    }
    return '';
  }

  function showTip(sx, sy) {
    const text = hintText(state.node, state.edge);
    if (!text) {
      tip.hidden = true;
      return;
    }
    tip.textContent = text;
    tip.hidden = false;
    const w = tip.offsetWidth, h = tip.offsetHeight;
    tip.style.left = Math.max(0, Math.min(sx + 14, viewWidth - w - 2)) + 'px';
    tip.style.top = (sy + 18 + h > viewHeight ? Math.max(0, sy - h - 6) : sy + 18) + 'px';
  }

  // Finds the node and edge under the pointer again: after a move, a scroll or a zoom.
  function refreshUnderPointer() {
    let node = -1, edge = -1;
    if (state.pointer) {
      const [sx, sy] = state.pointer;
      const px = state.ox + sx / state.zoom, py = state.oy + sy / state.zoom;
      node = nodeAt(px, py);
      edge = node >= 0 ? -1 : edgeAt(px, py, data.mouseDist / state.zoom);
    }
    if (node !== state.node || edge !== state.edge) {
      state.node = node;
      state.edge = edge;
      state.highlighted = highlightOf(node, edge);
      drawOverlay();
    }
    if (state.pointer && !panning) showTip(state.pointer[0], state.pointer[1]); else tip.hidden = true;
  }

  // ---- Zoom and pan.
  function zoomAround(zoom, sx, sy) {
    zoom = Math.min(Math.max(zoom, minZoom()), MAX_ZOOM);
    const px = state.ox + sx / state.zoom, py = state.oy + sy / state.zoom;
    state.zoom = zoom;
    state.ox = px - sx / zoom;
    state.oy = py - sy / zoom;
    clampOffsets();
    redraw();
    refreshUnderPointer();
  }

  function fit() {
    state.zoom = minZoom();
    state.ox = 0;
    state.oy = 0;
    clampOffsets();
    redraw();
    refreshUnderPointer();
  }

  function centreOn(n) {
    state.zoom = Math.max(state.zoom, Math.min(1, MAX_ZOOM));
    state.ox = nx(n) + width / 2 - viewWidth / state.zoom / 2;
    state.oy = ny(n) + nh(n) / 2 - viewHeight / state.zoom / 2;
    clampOffsets();
    redraw();
    refreshUnderPointer();
  }

  function localPoint(event) {
    const r = view.getBoundingClientRect();
    return [event.clientX - r.left, event.clientY - r.top];
  }

  let panning = null;
  view.addEventListener('pointerdown', (event) => {
    view.focus({ preventScroll: true });
    const [sx, sy] = localPoint(event);
    const node = nodeAt(state.ox + sx / state.zoom, state.oy + sy / state.zoom);
    if (event.button === 0 && node >= 0) {
      if (event.ctrlKey || event.metaKey) {
        if (selected.has(node)) selected.delete(node); else selected.add(node);
      } else {
        selected.clear();
        selected.add(node);
      }
      redraw();
      return;
    }
    if (event.button === 0 || event.button === 1) {
      panning = { sx, sy, ox: state.ox, oy: state.oy };
      view.classList.add('panning');
      view.setPointerCapture(event.pointerId);
      tip.hidden = true;
      event.preventDefault();
    }
  });
  view.addEventListener('pointermove', (event) => {
    const [sx, sy] = localPoint(event);
    state.pointer = [sx, sy];
    if (panning) {
      state.ox = panning.ox - (sx - panning.sx) / state.zoom;
      state.oy = panning.oy - (sy - panning.sy) / state.zoom;
      clampOffsets();
      redraw();
    }
    refreshUnderPointer();
  });
  const endPan = () => {
    if (!panning) return;
    panning = null;
    view.classList.remove('panning');
    refreshUnderPointer();
  };
  view.addEventListener('pointerup', endPan);
  view.addEventListener('pointercancel', endPan);
  view.addEventListener('pointerleave', () => {
    if (panning) return;
    state.pointer = null;
    refreshUnderPointer();
  });
  view.addEventListener('wheel', (event) => {
    event.preventDefault();
    const [sx, sy] = localPoint(event);
    state.pointer = [sx, sy];
    const lines = event.deltaMode === 1 ? event.deltaY * 33 : event.deltaMode === 2 ? event.deltaY * viewHeight : event.deltaY;
    // Shift+wheel and a sideways swipe scroll sideways.
    const sideways = event.shiftKey ? lines : event.deltaMode === 0 && Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : 0;
    if (sideways && !event.ctrlKey) {
      state.ox += sideways / state.zoom;
      clampOffsets();
      redraw();
      refreshUnderPointer();
      return;
    }
    zoomAround(state.zoom * Math.pow(2, -lines / 500), sx, sy);
  }, { passive: false });
  window.addEventListener('resize', resize);

  // ---- Find: case-insensitive over the captions of visible nodes, in reading order.
  const readingOrder = [];
  for (const list of data.levels) for (const n of list) if (visible(n) && captions[n]) readingOrder.push(n);
  // ASCII and the Latin-1 capitals fold to small letters; other characters compare exactly.
  const fold = (text) => text.replace(/[A-Z\u00C0-\u00D6\u00D8-\u00DE]/g, (c) => String.fromCharCode(c.charCodeAt(0) + 32));
  let folded = null;
  let matches = [];
  let current = -1;

  function showMatch() {
    countText.textContent = findBox.value === '' ? '' : matches.length ? (current + 1) + ' of ' + matches.length : 'no match';
    if (current < 0) return;
    selected.clear();
    selected.add(matches[current]);
    centreOn(matches[current]);
  }

  function find() {
    const text = fold(findBox.value);
    matches = [];
    if (text !== '') {
      if (!folded) folded = readingOrder.map((n) => fold(captions[n]));
      for (let i = 0; i < readingOrder.length; ++i) if (folded[i].includes(text)) matches.push(readingOrder[i]);
    }
    current = matches.length ? 0 : -1;
    showMatch();
  }

  function step(by) {
    if (!matches.length) return;
    current = (current + by + matches.length) % matches.length;
    showMatch();
  }

  findBox.addEventListener('input', find);
  findBox.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      step(event.shiftKey ? -1 : 1);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      findBox.value = '';
      find();
      view.focus({ preventScroll: true });
    }
  });
  document.getElementById('next').addEventListener('click', () => step(1));
  document.getElementById('prev').addEventListener('click', () => step(-1));
  document.getElementById('fit').addEventListener('click', fit);
  document.getElementById('actual').addEventListener('click', () => zoomAround(1, viewWidth / 2, viewHeight / 2));

  document.addEventListener('keydown', (event) => {
    const ctrl = event.ctrlKey || event.metaKey;
    if ((ctrl && event.key.toLowerCase() === 'f') || (event.key === '/' && document.activeElement !== findBox)) {
      event.preventDefault();
      findBox.focus();
      findBox.select();
      return;
    }
    if (event.key === 'F3') {
      event.preventDefault();
      step(event.shiftKey ? -1 : 1);
      return;
    }
    if (document.activeElement === findBox) return;
    const scrollBy = (dx, dy) => {
      state.ox += dx / state.zoom;
      state.oy += dy / state.zoom;
      clampOffsets();
      redraw();
      refreshUnderPointer();
    };
    const middle = [viewWidth / 2, viewHeight / 2];
    const key = event.key;
    let handled = true;
    if (key === 'Escape') { selected.clear(); redraw(); }
    else if (key === '+' || key === '=') zoomAround(state.zoom * 1.25, ...middle);
    else if (key === '-') zoomAround(state.zoom / 1.25, ...middle);
    else if (key === '0') fit();
    else if (key === '1') zoomAround(1, ...middle);
    else if (key === 'ArrowDown') scrollBy(0, 40);
    else if (key === 'ArrowUp') scrollBy(0, -40);
    else if (key === 'ArrowRight') scrollBy(40, 0);
    else if (key === 'ArrowLeft') scrollBy(-40, 0);
    else if (key === 'PageDown') scrollBy(0, viewHeight * 0.9);
    else if (key === 'PageUp') scrollBy(0, -viewHeight * 0.9);
    else if (key === 'Home') { state.oy = 0; if (ctrl) state.ox = 0; scrollBy(0, 0); }
    else if (key === 'End') {
      state.oy = Math.max(data.height - viewHeight / state.zoom, 0);
      if (ctrl) state.ox = Math.max(data.width - viewWidth / state.zoom, 0);
      scrollBy(0, 0);
    }
    else handled = false;
    if (handled) event.preventDefault();
  });

  // ---- A link to one part: #part=Caption selects and centres it.
  function followFragment() {
    const match = /^#part=(.*)$/s.exec(window.location.hash);
    if (!match) return;
    let caption;
    try {
      caption = decodeURIComponent(match[1]);
    } catch (error) {
      caption = match[1];
    }
    const n = readingOrder.find((m) => captions[m] === caption);
    if (n === undefined) {
      countText.textContent = 'no part named \u201C' + caption + '\u201D';
      return;
    }
    selected.clear();
    selected.add(n);
    centreOn(n);
  }
  window.addEventListener('hashchange', followFragment);

  // What the page's own tests read back; changes nothing.
  window.gozintoView = {
    state: () => ({ zoom: state.zoom, ox: state.ox, oy: state.oy, node: state.node, edge: state.edge,
                    highlighted: [...state.highlighted].sort((a, b) => a - b), selected: [...selected],
                    tip: tip.hidden ? '' : tip.textContent, count: countText.textContent, lastDraw }),
    toScreen: (x, y) => [(x - state.ox) * state.zoom, (y - state.oy) * state.zoom],
    drawn: () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(lastDraw)))),
  };

  resize();
  followFragment();
  view.focus({ preventScroll: true });
})();
