// The web build in a phone's browser: headless Chromium in mobile emulation (a phone's
// screen, touch), driven through the DevTools protocol by puppeteer-core. It plays as a
// player does, with touches on the page: the first fight (a new player starts in one),
// the menu's PLAY, a second fight steered with the joystick until it is decided, its
// window's button; then it reloads the page and checks that the progress came back from
// the browser's storage, that hiding the page saves, and that a reload in the middle of a
// save leaves a readable one. Screenshots of the menu and of a fight go to the shots folder.
//
//   node tests/web/browser_test.cjs [build/web] [shots folder]     (./test web runs it)
//
// Chromium is PB_CHROMIUM, else the first of chromium / chromium-browser on PATH. Where
// the game's buttons and fighters are on the screen comes from the page's probe
// (src/app/PageProbe.cpp), the way a player sees them; every input is a real touch event.
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");
const {serve} = require("../../web/serve.cjs");

const root = path.resolve(__dirname, "../..");
const buildDir = path.resolve(process.argv[2] || path.join(root, "build/web"));
const shotsDir = path.resolve(process.argv[3] || path.join(root, "build/web-test"));
// A phone held upright: 390 x 844 points at two pixels a point.
const PHONE = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: false};
const PHONE_AGENT = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36";
const SAVE = "/data/pillowbrawl/Save.json";

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) {
    passed++;
    console.log(`ok: ${what}`);
  } else {
    failed++;
    console.log(`FAILED: ${what}`);
  }
  return ok;
}

function findChromium() {
  if (process.env.PB_CHROMIUM) return process.env.PB_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) {}
    }
  throw new Error("no chromium on PATH (scripts/setup web installs it; PB_CHROMIUM names another)");
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// What the page shows (see src/app/PageProbe.cpp), with positions in page points.
async function probe(page) {
  return page.evaluate(() => {
    if (typeof Module === "undefined" || !Module.pbRunning) return null;
    const p = JSON.parse(Module.UTF8ToString(Module._pb_page_probe()));
    if (!p) return null;
    const r = Module.canvas.getBoundingClientRect();
    const at = (q) => q && {x: r.left + q.x * r.width / p.width, y: r.top + q.y * r.height / p.height};
    p.buttons = p.buttons.map((b) => Object.assign(at(b), {method: b.method}));
    p.player = at(p.player);
    p.enemies = p.enemies.map(at);
    return p;
  });
}

async function waitFor(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < until) {
    last = await probe(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  throw new Error(`waited ${seconds} s for ${what}; the page shows ${JSON.stringify(last)}`);
}

const button = (p, method) => p.buttons.find((b) => b.method === method);

async function tap(page, at) {
  await page.touchscreen.tap(Math.round(at.x), Math.round(at.y));
}

// Plays the fight on screen: holds a finger in the lower half (where the floating joystick
// comes up under it) and keeps dragging it from there towards the nearest enemy, as seen on
// the screen, until the fight is decided. A shot of the fight is taken after a few seconds.
async function fight(page, seconds, shot) {
  const p0 = await waitFor(page, "a fight with the player on screen", (p) => p.player && p.enemies.length > 0, 30);
  const vp = page.viewport();
  const hold = {x: vp.width / 2, y: vp.height * 0.75};
  await page.touchscreen.touchStart(hold.x, hold.y);
  const start = Date.now();
  let shotTaken = !shot, p = p0, moves = 0;
  try {
    while (!p.over) {
      if (Date.now() - start > seconds * 1000) throw new Error(`the fight was not decided in ${seconds} s`);
      if (p.player && p.enemies.length > 0) {
        let best = null;
        for (const e of p.enemies) {
          const d = Math.hypot(e.x - p.player.x, e.y - p.player.y);
          if (!best || d < best.d) best = {e, d};
        }
        // Side to side a little while it walks, so it does not walk into a still pillow.
        const wobble = Math.sin(moves / 3) * 0.35;
        const a = Math.atan2(best.e.y - p.player.y, best.e.x - p.player.x) + wobble;
        await page.touchscreen.touchMove(hold.x + Math.cos(a) * 60, hold.y + Math.sin(a) * 60);
        moves++;
      }
      if (!shotTaken && Date.now() - start > 2500) {
        await page.screenshot({path: shot});
        shotTaken = true;
      }
      await sleep(120);
      p = (await probe(page)) || p;
    }
  } finally {
    await page.touchscreen.touchEnd();
  }
  if (!shotTaken) await page.screenshot({path: shot});
  return {moves, seconds: (Date.now() - start) / 1000};
}

// The fight's window button, tapped once it shows: after a win the coins' collect button
// (which goes on to the next level), else next; after a loss again. The save that the tap
// leads to reaches the browser's storage before this returns.
async function leaveFight(page) {
  const pick = (q) => button(q, "Collect_Click") || button(q, "NextClick") || button(q, "RestartClick");
  const p = await waitFor(page, "the fight's window with a button", pick, 30);
  const target = pick(p);
  const writes = await page.evaluate(() => Module.pbStoredWrites);
  await tap(page, target);
  await page.waitForFunction((n) => Module.pbStoredWrites > n, {timeout: 20000}, writes);
  await page.evaluate(() => Module.pbStorageSettled());
  return target.method !== "RestartClick";
}

async function readSave(page) {
  return page.evaluate((file) => {
    try {
      return Module.FS.readFile(file, {encoding: "utf8"});
    } catch (e) {
      return null;
    }
  }, SAVE);
}

async function main() {
  for (const f of ["index.html", "pillowbrawl.js", "pillowbrawl.wasm", "pillowbrawl.data"])
    if (!fs.existsSync(path.join(buildDir, f))) throw new Error(`${buildDir}/${f} is missing: build the web preset first`);
  fs.mkdirSync(shotsDir, {recursive: true});
  const server = await serve(buildDir, 0, "127.0.0.1");
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(require("os").tmpdir(), "pb-web-test-"));
  const args = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
    "--no-first-run", "--no-default-browser-check",
    // WebGL 2 on the processor where there is no GPU (a test machine).
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ];
  // Chromium refuses its sandbox to root; a user keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({executablePath: findChromium(), headless: true, userDataDir: profile, args});
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("console", (m) => {
      if (m.type() === "error" || /\[(error|critical)\]/.test(m.text())) errors.push(m.text());
    });
    await page.emulate({viewport: PHONE, userAgent: PHONE_AGENT});
    await page.goto(url, {waitUntil: "load"});

    // A new player: the first fight comes at once, with no menu before it.
    const first = await waitFor(page, "the first scene", (p) => p.scene !== "Start", 60);
    check(first.scene !== "MainMenu", `a new player starts in a fight (${first.scene})`);
    const drawn = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(drawn[0] === PHONE.width * PHONE.deviceScaleFactor && drawn[1] === PHONE.height * PHONE.deviceScaleFactor,
          `the canvas fills the phone's screen at its pixel ratio (${drawn.join(" x ")})`);
    const f1 = await fight(page, 120, null);
    const firstWon = await leaveFight(page);
    console.log(`first fight: ${firstWon ? "won" : "lost"} in ${f1.seconds.toFixed(1)} s (${f1.moves} drags)`);

    // The menu, its PLAY tapped.
    const menu = await waitFor(page, "the menu's PLAY", (p) => button(p, "Play_Click"), 30);
    await sleep(1000);  // its entrance animations
    await page.screenshot({path: path.join(shotsDir, "menu.png")});
    await tap(page, button(await probe(page), "Play_Click") || button(menu, "Play_Click"));
    const inFight = await waitFor(page, "a fight after PLAY", (p) => !button(p, "Play_Click") && p.player, 30);
    check(inFight.scene !== "MainMenu", `PLAY starts a fight (${inFight.scene})`);

    const f2 = await fight(page, 120, path.join(shotsDir, "fight.png"));
    check(f2.moves > 0, `the joystick was dragged (${f2.moves} drags) until the fight was decided (${f2.seconds.toFixed(1)} s)`);
    const won = await leaveFight(page);
    console.log(`second fight: ${won ? "won" : "lost"}`);
    await waitFor(page, "the scene after the fight", (p) => p.scene !== inFight.scene || button(p, "Play_Click") || p.player, 30);
    const before = await readSave(page);
    check(before !== null, "the save is in the page's data folder");
    const saved = JSON.parse(before || "{}");
    check(saved.firstLaunch === false, "the save has the first launch over");
    const wins = (firstWon ? 1 : 0) + (won ? 1 : 0);
    check(saved.lvls === 1 + wins, `the save is at level ${1 + wins} after ${wins} won fights (${saved.lvls})`);

    // The reload: a new page over the same storage.
    await page.reload({waitUntil: "load"});
    await waitFor(page, "the game after the reload", (p) => p.scene !== "Start", 60);
    const after = await readSave(page);
    check(after === before, "after the reload the save is the one written before it");
    // A new player would be in the first fight again; this one is back in the menu.
    const shown = await waitFor(page, "the game after the reload", (p) => button(p, "Play_Click") || p.player, 30);
    check(!!button(shown, "Play_Click"), `the reloaded game opens the menu, as for a player who has played (${shown.scene})`);

    // The phone switching apps: the page goes hidden, the game pauses and saves at once.
    const writesBefore = await page.evaluate(() => Module.pbStoredWrites);
    const other = await browser.newPage();
    await other.bringToFront();
    const hidden = await page.waitForFunction(() => document.visibilityState === "hidden", {timeout: 10000})
      .then(() => true, () => false);
    if (check(hidden, "another tab in front hides the game's page")) {
      const saved = await page.waitForFunction((n) => Module.pbStoredWrites > n, {timeout: 10000}, writesBefore)
        .then(() => true, () => false);
      check(saved, "the hidden game wrote its save to the browser's storage");
    }
    await other.close();
    await page.bringToFront();

    // A reload in the middle of a save: the tap that ends a fight saves, and the page is
    // reloaded the moment the write-back starts. The stored save is then the one before or
    // the one after, and readable.
    const levelBefore = JSON.parse(await readSave(page)).lvls;
    await tap(page, button(await waitFor(page, "the menu's PLAY", (p) => button(p, "Play_Click"), 30), "Play_Click"));
    await fight(page, 120, null);
    const pick = (q) => button(q, "Collect_Click") || button(q, "RestartClick");
    const end = await waitFor(page, "the fight's window with a button", pick, 30);
    await page.evaluate(() => {
      const persist = Module.pbPersist;
      Module.pbPersist = function() {
        persist();
        location.reload();
      };
    });
    await tap(page, pick(end));
    await page.waitForNavigation({waitUntil: "load", timeout: 30000});
    await waitFor(page, "the game after the reload mid-save", (p) => p.scene !== "Start", 60);
    const text = await readSave(page);
    let level = null;
    try {
      level = JSON.parse(text).lvls;
    } catch (e) {}
    check(level === levelBefore || level === levelBefore + 1,
          `a reload during a save leaves a readable save, the one before or after (level ${levelBefore} -> ${level})`);

    check(errors.length === 0, `no error in the page${errors.length ? ": " + errors.join(" | ") : ""}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().then(
  () => {
    console.log(`web: ${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  },
  (e) => {
    console.log(`FAILED: ${e.message}`);
    console.log(`web: ${passed} passed, ${failed + 1} failed`);
    process.exit(1);
  });
