// The browser build in each engine Debian ships, one per run (ENGINE: chromium,
// the default, headless with WebGL on SwiftShader; firefox and webkit, in
// windows on the X display and sound server engines.sh gives them), served
// from BUILD_WEB (default build-web) on 127.0.0.1: what a person sees and
// hears, taps, keys, the phone's motion, slots kept across a reload, the page's
// touch controls, the page offline, and a browser without WebGL.
import { execFile, execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { promisify } from 'node:util';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import * as webkit from './webkit.mjs';

const root = path.resolve(process.env.BUILD_WEB || 'build-web'), engine = process.env.ENGINE || 'chromium';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const missing = new Set();  // paths the server answers 404 for
const server = http.createServer((request, response) => {
  const file = path.join(root, new URL(request.url, 'http://here').pathname.replace(/\/$/, '/index.html'));
  (missing.has(path.relative(root, file)) ? Promise.reject() : readFile(file)).then((body) => (engine === 'webkit' && file.endsWith('index.html') ? webkit.insert(String(body)) : body))
    .then((body) => response.writeHead(200, { 'Content-Type': types[path.extname(file)] || '' }).end(body),
    () => response.writeHead(404).end());
});
let browser, address;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const serve = (port = 0) => new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
// What each engine's driver needs: the engines keep their own autoplay rules.
const engines = {
  chromium: { executablePath: '/usr/bin/chromium', headless: 'new',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'] },
  firefox: { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
    // Audible autoplay blocked, as shipped; touch events, as on a phone.
    extraPrefsFirefox: { 'media.autoplay.default': 1, 'dom.w3c_touch_events.enabled': 1 } },
  webkit: { launch: () => webkit.launch(process.env.MINIBROWSER),
    noMotion: 'WebKitGTK has no DeviceMotionEvent, and a devicemotion event made by a script does not reach the page' },
};
before(async () => {
  await serve();
  address = `http://127.0.0.1:${server.address().port}/`;
  const launch = () => (engines[engine].launch || puppeteer.launch)(engines[engine]);
  browser = await launch().catch(launch);  // Firefox's first launch now and then closes at once
  console.log(`${engine}: ${await browser.version()}`);
});
after(async () => {
  await browser.close();
  server.close();
});

// Every note started, with the pan its panner was given and its start time on
// the audio clock: the wrapper knows a sample by the order the program and the
// page decoded them in, note00 first, sixteen a set (batch 0 the first set's,
// a later one another set's).
function listen() {
  window.played = [], window.said = [];
  for (const kind of ['log', 'warn', 'error']) {
    const say = console[kind].bind(console);
    console[kind] = (...words) => (window.said.push(words.join(' ')), say(...words));
  }
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...options) {
      super(...options);
      const notes = new Map(), decode = this.decodeAudioData.bind(this);
      const source = this.createBufferSource.bind(this), panner = this.createPanner.bind(this);
      let decoded = 0, lastPanner = null;
      this.decodeAudioData = (data, done, failed, note = decoded++) =>
        decode(data, (buffer) => (notes.set(buffer, note), done && done(buffer)), failed);
      this.createPanner = () => (lastPanner = panner());
      this.createBufferSource = () => {
        const node = source(), start = node.start.bind(node);
        node.start = (when = 0) =>
          (window.played.push({ note: notes.get(node.buffer) % 16, batch: Math.floor(notes.get(node.buffer) / 16), panner: lastPanner,
            when: Math.max(when, this.currentTime) }), start(when));
        return node;
      };
    }
  };
}
// The strictest browsers: every audio context is suspended at birth, and
// resume() works only while the end of a touch, a mouse press or a key press
// is being dispatched.
function strictAudio() {
  let granting = false;
  const grant = (event) => event.isTrusted && (event.type !== 'pointerup' || event.pointerType === 'touch') &&
    (granting = true, setTimeout(() => (granting = false)));
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach((type) => window.addEventListener(type, grant, true));
  const Original = window.AudioContext;
  window.AudioContext = class extends Original {
    constructor(...options) { super(...options), super.suspend(); }
    resume() { return granting ? super.resume() : Promise.reject(new DOMException('no gesture', 'NotAllowedError')); }
  };
}
const played = (page) => page.evaluate(() => window.played.map((p) => ({ note: p.note, batch: p.batch, pan: p.panner.positionX.value, when: p.when })));

async function open(width = 360, height = 740) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.evaluateOnNewDocument(listen);
  await page.goto(address);
  await ready(page);  // the program has started and shows its splash
  return page;
}
// The mean colour of a square of the page, through ImageMagick.
async function colourAt(page, x, y, side = 12) {
  await page.screenshot({ path: '/tmp/pegpond-page.png' });
  const mean = execFileSync('convert', ['/tmp/pegpond-page.png', '-crop', `${side}x${side}+${x - side / 2}+${y - side / 2}`,
    '-scale', '1x1!', '-format', '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]', 'info:']);
  return String(mean).split(' ').map(Number);
}
// How much the page changes in 300 ms: ImageMagick's mean absolute difference of two screenshots.
async function frameChange(page) {
  await page.screenshot({ path: '/tmp/pegpond-before.png' });
  await sleep(300);
  await page.screenshot({ path: '/tmp/pegpond-after.png' });
  const said = spawnSync('compare', ['-metric', 'MAE', '/tmp/pegpond-before.png', '/tmp/pegpond-after.png', 'null:']).stderr;
  return Number(/\(([\d.e-]+)\)/.exec(String(said))[1]);
}
// Cell centres on a 360 x 740 page, drawn 1:1: the grid's bottom lies 170 px above the page's.
const cell = (row, column) => [22 + 25 * column, 739 - 170 - 12 - 25 * row];
const pattern = (pegs) => Array.from({ length: 192 }, (_, i) => (pegs.some(([r, c]) => r * 12 + c === i) ? 1 : 0));
const slot = (page, n) => page.evaluate((n) => Array.from(Module.FS.readFile(`/pegpond/motif${n}.pat`)), n);
async function save(page, n) {
  await page.keyboard.down('Shift');
  await page.keyboard.press(String(n));
  await page.keyboard.up('Shift');
}
// One peg a row: rows 15 to 4 sound notes 2 to 13 as a row line moves down.
async function loadDiagonal(page) {
  const diagonal = pattern(Array.from({ length: 12 }, (_, c) => [15 - c, c]));
  await page.evaluate((bytes) => Module.FS.writeFile('/pegpond/motif1.pat', new Uint8Array(bytes)), diagonal);
  await page.keyboard.press('1');
}
const motion = (page, x, y, z, times) => page.evaluate(async (x, y, z, times) => {
  for (let i = 0; i < times; ++i) {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: { x, y, z }, interval: 16 }));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}, x, y, z, times);

test('a tap places a peg in the pond; a loaded slot sounds in order, panned left to right, each line a whole number of steps after the one before, also at 90 bpm from the slower button and across a switch of the sound set; links carry patterns, tempos and sets; Tab reaches the controls and the grid, where the arrows and Space place a peg', async () => {
  const page = await open();
  await page.mouse.click(180, 300);  // ends the splash and starts the sound
  await sleep(500);
  const [x, y] = cell(5, 3);
  const pond = await colourAt(page, x, y);
  await page.mouse.click(x, y);
  await sleep(500);
  const peg = await colourAt(page, x, y);
  assert.ok(peg[0] > pond[0] + 60 && peg[0] > 150, `a red peg (${peg}) over the pond (${pond})`);
  await page.click('#share');  // the pattern goes into the address
  const link = await page.url();

  await loadDiagonal(page);
  // The page's estimate of the audio clock settles over the sound's first
  // seconds: the beat is measured from three seconds later on.
  await sleep(3000);
  const mark = (await played(page)).length, order = '2,3,4,5,6,7,8,9,10,11,12,13';
  await page.waitForFunction((order, mark) => window.played.slice(mark).map((p) => p.note).join().includes(order), { timeout: 9000 }, order, mark);
  await sleep(200);  // the last note's pan follows its start
  const heard = (await played(page)).slice(mark), notes = heard.map((p) => p.note);
  const since = heard.slice(notes.join().split(order)[0].split(',').length - 1), run = since.slice(0, 12);
  for (let i = 1; i < 12; ++i) assert.ok(run[i].pan > run[i - 1].pan, JSON.stringify(run));
  const offSteps = (notes, stepMs) => {
    const steps = notes.map((p, i) => (p.when - (notes[i - 1] || p).when) * 1000);
    const worst = Math.max(...steps.map((ms) => Math.abs(ms - stepMs * Math.round(ms / stepMs))));
    console.log(`beat at ${(30000 / stepMs).toFixed(0)} bpm: start times at most ${worst.toFixed(3)} ms off a whole number of steps`);
    assert.ok(worst <= 1, `start times ${steps} ms apart`);
  };
  offSteps(since, 250);
  const said = await page.evaluate(() => window.said);
  assert.ok(!said.some((text) => /preloaded audio/.test(text)), 'each note decoded once: ' + said);

  // Three presses of the slower button: 90 bpm from the next step, shown, and
  // in the link; the sound button fetches the next set, which plays on the beat.
  for (let i = 0; i < 3; ++i) await page.click('button[aria-label=slower]');
  const from = (await played(page)).length;
  await sleep(2000);  // past the rows without a peg
  await page.click('button[aria-label^=sound]');
  await sleep(2500);
  const switched = (await played(page)).slice(from + 1);
  offSteps(switched, 1000 / 3);
  assert.ok(switched[0].batch === 0 && switched[switched.length - 1].batch > 0, JSON.stringify(switched));
  assert.equal(await page.$eval('#tempo output', (o) => o.textContent), '90 bpm');
  await page.click('#share');
  const slower = await page.url();
  assert.ok(slower.endsWith(';tempo=90;sound=pluck'), slower);

  // The shared link starts with its pattern; a fragment that is not a whole
  // pattern starts with an empty grid.
  for (const [url, pegs] of [[link.replace('#', '?shared#'), [[5, 3]]], [link.slice(0, -1).replace('#', '?cut#'), []]]) {
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('status').hidden);
    await sleep(1000);
    await page.mouse.click(180, 300);
    await save(page, 4);
    await sleep(300);
    assert.deepEqual(await slot(page, 4), pattern(pegs), url);
  }
  // A link's tempo and set play from the start; one out of range plays at
  // 120, an unknown set, or one with a file missing, as the first.
  missing.add('sounds/bells/note07.wav');
  for (const [url, shown, set] of [[slower, '90 bpm', 'pluck'], [slower.replace('=90', '=250').replace('pluck', 'harp'), '120 bpm', 'mallet'],
    [slower.replace('pluck', 'bells'), '90 bpm', 'mallet']]) {
    await page.goto(url.replace("#", `?${shown.slice(0, 2)}${set}#`));  // a new address: the page loads anew
    await page.waitForFunction(() => (document.querySelector('#tempo output') || {}).textContent);
    await page.waitForFunction((set) => document.querySelector('button[aria-label^=sound]').textContent === set, {}, set);
    assert.equal(await page.$eval('#tempo output', (o) => o.textContent), shown, url);
    await page.mouse.click(180, 300);
    await page.waitForFunction((other) => window.played.some((p) => p.batch > 0 === other), { timeout: 9000 }, set !== 'mallet');
  }
  // Turned on its side the phone shows the whole canvas unstretched and centred; turned back, it fills the screen.
  for (const [width, height] of [[740, 360], [360, 740]]) {
    await page.setViewport({ width, height }).then(() => sleep(300));
    const box = await page.$eval('canvas', (c) =>
      ((r) => ({ left: r.left, top: r.top, width: r.width, height: r.height, shape: c.width / c.height, page: innerWidth }))(c.getBoundingClientRect()));
    const fills = width > height ? box.height * box.shape : box.page;
    assert.ok(box.top === 0 && box.height === height && Math.abs(box.width - fills) <= 1 && Math.abs(2 * box.left + box.width - box.page) <= 1,
      `${width} x ${height}: ${JSON.stringify(box)}`);
  }
  // Tab moves the focus through the controls; Space and Enter press the one focused.
  const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label'));
  for (let i = 0; i < 40 && (await focused()) !== 'life'; ++i) await page.keyboard.press('Tab');
  const life = (on) => page.waitForFunction((on) => document.querySelector('[aria-label=life]').getAttribute('aria-pressed') === on, {}, on);
  await page.keyboard.press(' ');
  await life('true');
  await page.keyboard.press('Enter');
  await life('false');
  // The grid is one tab stop: the arrows move within it, and Space places a
  // peg as a tap would (row 11 from the top is the program's row 5), which
  // sounds and reads as pressed.
  for (let i = 0; i < 40 && !/^row/.test(await focused()); ++i) await page.keyboard.press('Tab');
  for (const [key, times] of [['ArrowDown', 10], ['ArrowRight', 7]]) for (let i = 0; i < times; ++i) await page.keyboard.press(key);
  assert.equal(await focused(), 'row 11, column 8');
  await page.evaluate(() => (window.played = []));
  await page.keyboard.press(' ');
  await page.waitForFunction(() => window.played.some((p) => p.note === 9), { timeout: 9000 });
  assert.equal(await page.evaluate(() => Module.HEAPU8[state.grid + 5 * 12 + 7]), 1);
  const find = (node, name) => (node.name === name ? node : (node.children || []).map((child) => find(child, name)).find(Boolean));
  const pressed = engine === 'chromium' ? find(await page.accessibility.snapshot(), 'row 11, column 8').pressed
    : await page.$eval('[aria-label="row 11, column 8"]', (b) => b.getAttribute('aria-pressed') === 'true');
  assert.equal(pressed, true);
  await page.close();
});

test('steering and clearing on screen and by the phone\'s motion: a turn right makes the sweep a column moving right; clear and a shake clear the grid, each told in the live region; calm water stills the pond; and undo brings it back; with motion off, as told, a shake does nothing', async () => {
  const page = await open(), sensed = !engines[engine].noMotion;
  await page.mouse.click(180, 300);
  await loadDiagonal(page);
  await page.waitForFunction(() => window.played.length > 4, { timeout: 6000 });
  // As Chromium reports it: a column moving right sounds the peg in row r as
  // note r, so the notes fall from 15, which a row line never plays.
  const turnsRight = async (turn) => {
    await page.click('button[aria-label="steer down"]');
    const before = (await played(page)).length;
    await turn();
    const turned = (await played(page)).slice(before).map((p) => p.note);
    const falling = turned.filter((note, i) => i > 0 && note < turned[i - 1]).length;
    assert.ok(turned.includes(15) && falling > turned.length / 2, `column notes ${turned}`);
  };
  await turnsRight(() => page.click('button[aria-label="steer right"]').then(() => sleep(3000)));
  const said = () => page.$eval('#announcements', (region) => region.textContent);
  assert.equal(await said(), 'sweep moving right');  // told politely, once
  if (sensed) await turnsRight(() => motion(page, -5.6, 0, 8.0, 60));
  const grid = () => page.evaluate(() => Array.from(Module.HEAPU8.subarray(state.grid, state.grid + 192)));
  const diagonal = pattern(Array.from({ length: 12 }, (_, c) => [15 - c, c]));
  for (const shake of [() => page.click('button[aria-label=clear]'), () => motion(page, 30, 30, 30, 10)].slice(0, sensed ? 2 : 1)) {
    await shake();
    await page.waitForFunction(() => !Module.HEAPU8.subarray(state.grid, state.grid + 192).some((c) => c), { timeout: 3000 });
    await sleep(2000);  // the shake's window ends
    assert.equal(await said(), 'grid cleared by a shake');
    await page.click('button[aria-label=undo]');  // one tap brings the pattern back
    await sleep(300);
    assert.deepEqual(await grid(), diagonal);
  }
  const motionOff = () => page.waitForFunction(() => document.querySelector('[aria-label=motion]').getAttribute('aria-pressed') === 'false');
  await page.click('button[aria-label=motion]');
  await motionOff();
  if (sensed) await motion(page, 30, 30, 30, 10);
  await sleep(500);
  assert.deepEqual(await grid(), diagonal);
  assert.equal(await said(), 'motion off');
  // Calm water, from the help's switch: the pond all but stills.
  const moving = await frameChange(page);
  await page.click('button[aria-label=help]');
  await page.click('#calm');
  await page.keyboard.press('Escape');
  await sleep(4000);  // the water settles
  const calm = await frameChange(page);
  assert.ok(calm <= moving / 5, `mean change ${moving} moving, ${calm} calm`);
  if (engine === 'chromium') {  // and from the system's reduced motion, where the player chose nothing
    await page.evaluate(() => localStorage.removeItem('pegpond-calm'));
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.reload().then(() => ready(page));
    assert.ok(await page.$eval('#calm', (box) => box.checked));
  }
  await page.reload().then(() => ready(page)).then(motionOff);  // the switch is kept
  await page.close();
});

test('a take from the rec button: a clip with the picture and the notes a whole number of steps apart, and its MIDI file', async (t) => {
  if (engine !== 'chromium') return t.skip('the take\'s files are read back from Chromium\'s download folder');
  const page = await open(), folder = mkdtempSync('/tmp/pegpond-take-');
  await (await page.createCDPSession()).send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.mouse.click(180, 300);
  await page.evaluate((bytes) => Module.FS.writeFile('/pegpond/motif2.pat', new Uint8Array(bytes)), pattern([[15, 0], [11, 4], [7, 8], [3, 11]]));
  await page.keyboard.press('2');
  await page.click('#rec');
  await sleep(4000);
  const shown = await page.$eval('#rec', (b) => [b.textContent, b.className, b.getAttribute('aria-pressed'),
    document.getElementById('announcements').textContent]);
  await page.click('#rec');
  assert.ok(/^● [34] s$/.test(shown[0]) && shown[1] === 'recording' && shown[2] === 'true' && shown[3] === 'recording', shown);
  const taken = () => readdirSync(folder).filter((f) => /^pegpond-.*\.(webm|mp4|mid)$/.test(f)).sort().map((f) => path.join(folder, f));
  for (let i = 0; i < 50 && taken().length < 2; ++i) await sleep(100);
  const [midi, clip] = taken();
  console.log(`take: ${execFileSync('/usr/bin/python3', ['../support/takes.py', 'clip', clip, midi, '4', '2,6,10,13'])}`);
  await page.close();
});

// A touch screen at 360 x 740 under the strict audio rules.
// filled: it looks filled and says it holds a pattern.
const control = (page, name) => page.$eval(`button[aria-label="${name}"]`, (b) =>
  ((r) => ({ x: r.left + r.width / 2, y: r.top + r.height / 2, height: r.height,
    filled: b.classList.contains('filled') && b.getAttribute('aria-describedby') === 'holds-pattern',
    pressed: b.getAttribute('aria-pressed') }))(b.getBoundingClientRect()));
const grid = (page) => page.evaluate(() => Array.from(Module.HEAPU8.subarray(state.grid, state.grid + 192)).join(''));
async function touchPage(width, height, page) {
  page = page || await browser.newPage();
  await page.emulate({ viewport: { width, height, hasTouch: true, isMobile: true }, userAgent: await browser.userAgent() });
  return page;
}
async function ready(page) {
  await page.waitForFunction(() => document.getElementById('status').hidden && typeof state !== 'undefined' && state.grid);
  await sleep(1000);
}

test('on a touch screen: sound starts at the first tap; a peg held into slot 3 comes back after a shake; slots are kept and look filled after a reload; the life switch follows l; no control covers a cell, and each is 44 px to touch; offline after one visit', async () => {
  const page = await touchPage(360, 740);
  await page.evaluateOnNewDocument(listen);
  await page.evaluateOnNewDocument(strictAudio);
  await page.goto(address);
  await ready(page);
  await page.touchscreen.tap(180, 300);  // ends the splash, and starts the sound at the end of the touch
  await page.waitForFunction(() => SDL.audioContext.state === 'running', { timeout: 3000 });
  await page.touchscreen.tap(...cell(5, 3));
  await page.waitForFunction(() => window.played.some((p) => p.note === 5), { timeout: 6000 });  // row 5, column 3

  const slot3 = await control(page, 'slot 3');
  await page.touchscreen.touchStart(slot3.x, slot3.y);
  await sleep(700);
  await page.touchscreen.touchEnd();
  await page.waitForFunction(() => document.querySelector('[aria-label="slot 3"]').classList.contains('saved'), { timeout: 3000 });
  assert.deepEqual(await slot(page, 3), pattern([[5, 3]]));
  await page.keyboard.down('Backspace');  // held, it shakes the grid clear
  await sleep(800);
  await page.keyboard.up('Backspace');
  await sleep(1700);
  assert.equal(await grid(page), pattern([]).join(''));
  await page.evaluate(() => (window.played = []));
  await page.touchscreen.tap(slot3.x, slot3.y);
  await page.waitForFunction(() => window.played.some((p) => p.note === 5), { timeout: 6000 });

  // Life: the switch turns it on, the grid changes at the sweep's next wrap; l turns it off.
  const life = await control(page, 'life');
  await page.touchscreen.tap(life.x, life.y);
  await page.waitForFunction(() => document.querySelector('[aria-label="life"]').getAttribute('aria-pressed') === 'true');
  const before = await grid(page);
  await page.waitForFunction((before) => Array.from(Module.HEAPU8.subarray(state.grid, state.grid + 192)).join('') !== before,
    { timeout: 6000 }, before);
  await page.keyboard.press('l');
  await page.waitForFunction(() => document.querySelector('[aria-label="life"]').getAttribute('aria-pressed') === 'false');

  // Every cell's centre reaches the canvas, on each screen loaded so and after turning it.
  let sawMore = false;
  for (const [width, height, reload] of [[320, 480, 1], [768, 1024, 1], [1280, 720, 1], [360, 740, 1], [740, 360, 0]]) {
    await touchPage(width, height, page);
    if (reload) await page.reload().then(() => ready(page));
    await sleep(300);
    const covered = await page.evaluate(() => {
      const box = canvas.getBoundingClientRect(), scale = box.width / canvas.width;
      for (let row = 0; row < 16; ++row) {
        for (let column = 0; column < 12; ++column) {
          const x = box.left + (22.5 + 25 * column) * scale, y = box.top + ((canvas.height + 400) / 2 - 12.5 - 25 * row) * scale;
          if (document.elementFromPoint(x, y) !== canvas) return `row ${row}, column ${column}`;
        }
      }
      return null;
    });
    assert.equal(covered, null, `${width} x ${height}`);
    // Every control shown is 44 px to touch; on the smallest screen the rest opens from "more", over the grid.
    const small = () => page.$$eval('.controls:not([hidden]) button', (all) => all.map((b) => b.getBoundingClientRect())
      .filter((r) => r.width < 44 || r.height < 44).map((r) => `${r.width} x ${r.height} at ${r.left}, ${r.top}`));
    assert.deepEqual(await small(), [], `${width} x ${height}`);
    const slotsShown = () => page.evaluate(() => !document.getElementById('slots').hidden);
    if (await page.evaluate(() => !document.getElementById('more').hidden)) {
      assert.ok(!(await slotsShown()), 'the slots wait behind more');
      await page.click('#more button');
      await page.waitForFunction(() => !document.getElementById('slots').hidden);
      assert.deepEqual(await small(), [], `${width} x ${height}, what more opens`);
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.getElementById('slots').hidden);
      sawMore = true;
    }
  }
  assert.ok(sawMore, 'the smallest screen opens the rest from more');
  assert.ok((await control(page, 'slot 3')).filled && !(await control(page, 'slot 9')).filled, 'slot 3 looks filled after a reload');
  assert.deepEqual(await slot(page, 3), pattern([[5, 3]]));
  await page.screenshot({ path: '/tmp/pegpond-controls.png' });

  // Offline: once the service worker keeps the page, it starts and plays with no server at all.
  await page.waitForFunction(() => navigator.serviceWorker.controller);
  await new Promise((resolve) => (server.close(resolve), server.closeAllConnections()));
  await page.setOfflineMode(true);
  await touchPage(360, 740, page).then(() => page.reload()).then(() => ready(page));
  await page.touchscreen.tap(180, 300);
  await page.touchscreen.tap(slot3.x, slot3.y);
  await page.waitForFunction(() => window.played.some((p) => p.note === 5), { timeout: 6000 });
  await page.setOfflineMode(false);
  await serve(Number(new URL(address).port));
  await page.close();
});

test('without WebGL the page says why in one sentence, in place of the splash', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  });
  await page.goto(address);
  await page.waitForFunction(() => /WebGL/.test(document.getElementById('status').textContent));
  const [said, splash] = await page.evaluate(() => [document.getElementById('status').textContent, !!document.getElementById('splash')]);
  assert.match(said, /^pegpond could not start: this browser has no WebGL/);
  assert.ok(!splash, 'the sentence shows on black, not over the splash');
  await page.close();
});

// As auditors see the page, in Chromium: axe-core's WCAG 2.2 A and AA and
// best-practice rules find nothing on a phone page and a desktop page, at the
// splash, while playing, with the help open and with the grid focused; and
// Lighthouse (mobile) scores accessibility, best practices and SEO 100.
// Debian 13's npm refused the lock file that pinned them: until they are
// pinned again, the audits run where axe-core and Lighthouse are installed.
test('axe finds nothing at the splash, playing, in the help and in the grid; Lighthouse scores 100', { skip: engine !== 'chromium' && 'audited in Chromium' }, async () => {
  const axe = await readFile(path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules/axe-core/axe.min.js'), 'utf8');
  const audit = async (page, when) => {
    if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ content: axe });
    const found = await page.evaluate(() => axe.run(document, { runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] })
      .then((r) => ({ violations: r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), incomplete: r.incomplete.map((v) => v.id) })));
    console.log(`axe ${when}: incomplete ${found.incomplete.join(', ') || 'none'}`);
    assert.deepEqual(found.violations, [], when);
  };
  for (const [width, height] of [[360, 740], [1280, 800]]) {
    const page = await open(width, height), at = `${width} x ${height}`;
    await audit(page, `${at}, splash`);
    await page.mouse.click(width / 2, height / 2);
    await sleep(1000);
    await audit(page, `${at}, playing`);
    await page.click('button[aria-label=help]');
    await audit(page, `${at}, help`);
    await page.keyboard.press('Escape');
    for (let i = 0; i < 40 && !/^row/.test(await page.evaluate(() => document.activeElement.getAttribute('aria-label') || '')); ++i) await page.keyboard.press('Tab');
    await audit(page, `${at}, grid focused`);
    await page.close();
  }
  // Run beside this process, which serves the page.
  const report = JSON.parse((await promisify(execFile)(path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules/.bin/lighthouse'), [address,
    '--output=json', '--quiet', '--only-categories=accessibility,best-practices,seo',
    '--chrome-flags=--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader'],
  { env: { ...process.env, CHROME_PATH: engines.chromium.executablePath }, maxBuffer: 1 << 28 })).stdout);
  const scores = Object.fromEntries(Object.entries(report.categories).map(([name, c]) => [name, Math.round(c.score * 100)]));
  const failed = Object.values(report.audits).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary').map((a) => a.id);
  console.log(`lighthouse ${report.lighthouseVersion}: ${JSON.stringify(scores)}`);
  assert.deepEqual(scores, { accessibility: 100, 'best-practices': 100, seo: 100 }, `failed: ${failed}`);
});

// Between the browser and the README's server: the bytes the server sends and
// the paths asked for.
async function wire(target) {
  const seen = { bytes: 0, paths: [] };
  const proxy = net.createServer((client) => {
    const upstream = net.connect(target, '127.0.0.1');
    client.on('data', (chunk) => seen.paths.push(...[...String(chunk).matchAll(/^GET (\S+)/gm)].map((m) => m[1])));
    upstream.on('data', (chunk) => (seen.bytes += chunk.length));
    client.pipe(upstream).pipe(client);
    for (const [a, b] of [[client, upstream], [upstream, client]]) a.on('error', () => b.destroy()).on('close', () => b.destroy());
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  return { seen, port: proxy.address().port, close: () => (proxy.close(), proxy.unref()) };
}

test('light on the wire: as the README\'s server serves it (gzipped, WebAssembly as application/wasm), the splash from the first bytes, at most 300 kB up to the first note, the offline copy included, with the pictures and notes made in the page the build\'s own; a second visit fetches nothing the offline copy holds', async (t) => {
  if (engine !== 'chromium') return t.skip('what crosses the wire is the same in every engine; Chromium is measured');
  const port = await new Promise((resolve) => ((probe) => probe.listen(0, '127.0.0.1', () => ((p) => probe.close(() => resolve(p)))(probe.address().port)))(net.createServer()));
  const serving = spawn(path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../scripts/serve'), [root, String(port)], { stdio: 'ignore' });
  const proxy = await wire(port);
  try {
    const head = async (file) => new Promise((resolve, reject) => http.get({ port, path: '/' + file, headers: { 'Accept-Encoding': 'gzip' } },
      (response) => (response.resume(), resolve(response.headers))).on('error', reject));
    for (let i = 0; i < 50 && !(await head('').then(() => true, () => false)); ++i) await sleep(100);
    for (const [file, type] of [['pegpond.wasm', 'application/wasm'], ['pegpond.js', 'text/javascript'], ['splash-words.bin', 'application/octet-stream']]) {
      const headers = await head(file);
      assert.deepEqual([headers['content-type'], headers['content-encoding']], [type, 'gzip'], file);
    }
    // The page's splash shows from its first bytes, as the program will draw its
    // own: their middles (the controls and "Loading…" aside) alike but for the
    // stand-in's compression, with the program held back and once it has drawn.
    const looks = await browser.createBrowserContext(), middles = [];
    for (const held of [true, false]) {
      const page = await looks.newPage();
      await page.setViewport({ width: 412, height: 823 });
      await page.setRequestInterception(true);
      page.on('request', (request) => (held && request.url().endsWith('/pegpond.js') ? request.abort() : request.continue()));
      await page.goto(`http://127.0.0.1:${port}/`);
      await page.waitForFunction((held) => (held ? performance.getEntriesByName(new URL('splash.jpg', location).href).length
        : !document.getElementById('splash') && document.getElementById('status').hidden), { timeout: 20000 }, held);
      await sleep(300);
      await page.screenshot({ path: `/tmp/pegpond-splash-${held}.png` });
      execFileSync('convert', [`/tmp/pegpond-splash-${held}.png`, '-gravity', 'center', '-crop', '100%x50%+0+0', '+repage', `/tmp/pegpond-splash-${held}.png`]);
      middles.push(`/tmp/pegpond-splash-${held}.png`);
      await page.close();
    }
    await looks.close();
    const apart = Number(/\(([\d.e-]+)\)/.exec(String(spawnSync('compare', ['-metric', 'MAE', ...middles, 'null:']).stderr))[1]);
    assert.ok(apart < 0.02, `the page's splash and the program's differ by ${apart}`);
    const offline = JSON.parse(/const Files = (\[.*\]);/.exec(await readFile(path.join(root, 'sw.js'), 'utf8'))[1].replaceAll("'", '"'));
    const context = await browser.createBrowserContext();  // an empty cache
    const visit = async () => {
      const page = await context.newPage();
      await page.setViewport({ width: 360, height: 740 });
      await page.evaluateOnNewDocument(listen);
      await page.goto(`http://127.0.0.1:${proxy.port}/`);
      await ready(page);
      await page.mouse.click(180, 300);
      await page.evaluate(() => Module.FS.writeFile('/pegpond/motif1.pat', new Uint8Array(192).fill(1)));
      await page.keyboard.press('1');
      await page.waitForFunction(() => window.played.length > 0, { timeout: 9000 });
      await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 9000 });
      await sleep(500);
      return page;
    };
    const first = await visit();
    const weight = proxy.seen.bytes, fetched = proxy.seen.paths.slice();
    console.log(`first visit: ${weight} bytes on the wire for ${fetched.join(' ')}`);
    assert.ok(weight <= 300000, `${weight} bytes`);
    // What the page made in place of fetching it is the build's: the notes
    // byte for byte, the pictures pixel for pixel (the page stores its PNGs
    // uncompressed).
    const built = path.join(path.dirname(root), path.basename(root).replace(/-web$/, ''), 'data');
    const scratch = mkdtempSync('/tmp/pegpond-made-');
    for (const name of ['peg.png', 'background.png', 'splash.png', ...Array.from({ length: 16 }, (_, n) => `note${String(n).padStart(2, '0')}.wav`)]) {
      const made = Buffer.from(await first.evaluate((name) => Array.from(Module.FS.readFile('/data/' + name)), name));
      if (name.endsWith('.wav')) {
        assert.ok(made.equals(await readFile(path.join(built, name))), name);
      } else {
        writeFileSync(path.join(scratch, name), made);
        const differing = spawnSync('compare', ['-metric', 'AE', path.join(scratch, name), path.join(built, name), 'null:']).stderr;
        assert.equal(parseFloat(differing), 0, name);
      }
    }
    rmSync(scratch, { recursive: true });
    await first.close();
    proxy.seen.paths = [];
    await (await visit()).close();
    console.log(`second visit: ${proxy.seen.paths.join(' ')}`);
    assert.deepEqual(proxy.seen.paths.filter((p) => offline.includes(p.slice(1).replace(/\?.*/, '') || './')), []);
    await context.close();
  } finally {
    proxy.close();
    serving.kill();
  }
});
