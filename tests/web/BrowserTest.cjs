// Plays the browser build in Debian's Chromium: the cover, menu, hover, a
// match, keys, language, Quit with its settings read back after a reload,
// skins added from disk through the file dialog (and refused when they would
// not load) and removed again, a gamepad of the browser's standard layout, and
// a message box that holds the game until it is dismissed. Then as on a phone
// (a landscape viewport with touch): taps in the menu, fingers on the
// paddles, the pause and menu controls, the manifest, playing offline and a
// new build replacing the kept files; and the frame rate with the CPU slowed.
//
// node BrowserTest.cjs URL ASSETS_FOLDER WORK_FOLDER SITE_URL SITE_FOLDER
// (SITE_URL serves SITE_FOLDER, a copy of the page that the test changes to
// play a new build.)
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url, assetsFolder, workFolder, siteUrl, siteFolder] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  if (!ok) failures++;
}

// --- bitmaps -------------------------------------------------------------

function readBmp(file) {
  const data = fs.readFileSync(file);
  const offset = data.readUInt32LE(10);
  const width = data.readInt32LE(18);
  const height = data.readInt32LE(22);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const pixel = (x, y) => {
    const row = height > 0 ? height - 1 - y : y;
    const at = offset + row * stride + x * 3;
    return [data[at + 2], data[at + 1], data[at]];
  };
  return { width, height: Math.abs(height), pixel };
}

function writeBmp(file, width, height, colourAt) {
  const stride = Math.ceil((width * 3) / 4) * 4;
  const data = Buffer.alloc(54 + stride * height);
  data.write("BM", 0);
  data.writeUInt32LE(data.length, 2);
  data.writeUInt32LE(54, 10);
  data.writeUInt32LE(40, 14);
  data.writeInt32LE(width, 18);
  data.writeInt32LE(height, 22);
  data.writeUInt16LE(1, 26);
  data.writeUInt16LE(24, 28);
  data.writeUInt32LE(stride * height, 34);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const [r, g, b] = colourAt(x, y);
      const at = 54 + (height - 1 - y) * stride + x * 3;
      data[at] = b;
      data[at + 1] = g;
      data[at + 2] = r;
    }
  }
  fs.writeFileSync(file, data);
}

// The colour a picture pixel has on screen: truncated to RGB565, each
// channel widened again (the lowest bits may be filled either way).
const screenColour = ([r, g, b]) => [r & 0xf8, g & 0xfc, b & 0xf8];
const near = (a, b) => a.every((value, i) => Math.abs(value - b[i]) <= 7);

// --- the page ------------------------------------------------------------

async function canvasRegion(page, x, y, width, height) {
  return page.evaluate(
    (x, y, width, height) => {
      const canvas = document.getElementById("canvas");
      const scaleX = canvas.width / 640;
      const scaleY = canvas.height / 480;
      const image = canvas
        .getContext("2d")
        .getImageData(
          Math.floor(x * scaleX),
          Math.floor(y * scaleY),
          Math.max(1, Math.ceil(width * scaleX)),
          Math.max(1, Math.ceil(height * scaleY)),
        );
      const out = [];
      for (let row = 0; row < height; row++) {
        for (let column = 0; column < width; column++) {
          const at =
            (Math.floor(row * scaleY) * image.width + Math.floor(column * scaleX)) * 4;
          out.push([image.data[at], image.data[at + 1], image.data[at + 2]]);
        }
      }
      return out;
    },
    x,
    y,
    width,
    height,
  );
}

const menu = readBmp(path.join(assetsFolder, "Menu.bmp"));
// Button centres and the Menu strip's pattern of each (English; German + 6).
const buttons = {
  Start: { x: 320, y: 50, slot: 0 },
  Language: { x: 320, y: 380, slot: 4 },
  Quit: { x: 320, y: 445, slot: 3 },
  Skin: { x: 550, y: 445, slot: 5 },
};

// The share of a button's lit picture pixels that the screen shows as drawn.
async function buttonMatch(page, name, pattern) {
  const button = buttons[name];
  const shown = await canvasRegion(page, button.x - 90, button.y - 25, 180, 50);
  let lit = 0;
  let matching = 0;
  for (let y = 0; y < 50; y++) {
    for (let x = 0; x < 180; x++) {
      const expected = screenColour(menu.pixel(x, pattern * 50 + y));
      if (expected[0] + expected[1] + expected[2] < 60) continue;
      lit++;
      if (near(shown[y * 180 + x], expected)) matching++;
    }
  }
  return lit ? matching / lit : 0;
}

// For a canvas smaller than the picture (a phone's), where colours blur:
// how well the button's lit and dark pixels agree with the pattern's, as the
// mean of the shares of lit pixels shown lit and dark pixels shown dark.
async function shapeMatch(page, name, pattern) {
  const button = buttons[name];
  const shown = await canvasRegion(page, button.x - 90, button.y - 25, 180, 50);
  const lit = ([r, g, b]) => r + g + b > 90;
  const counts = { lit: 0, litShown: 0, dark: 0, darkShown: 0 };
  for (let y = 0; y < 50; y++) {
    for (let x = 0; x < 180; x++) {
      const shownLit = lit(shown[y * 180 + x]);
      if (lit(screenColour(menu.pixel(x, pattern * 50 + y)))) {
        counts.lit++;
        counts.litShown += shownLit;
      } else {
        counts.dark++;
        counts.darkShown += !shownLit;
      }
    }
  }
  return (counts.litShown / counts.lit + counts.darkShown / counts.dark) / 2;
}

// The best match within a few seconds: spark bursts, flying letters and the
// demo ball pass over the buttons now and then.
async function settledMatch(page, name, pattern) {
  let best = 0;
  for (let attempt = 0; attempt < 30 && best <= 0.95; attempt++) {
    best = Math.max(best, await buttonMatch(page, name, pattern));
    await sleep(100);
  }
  return best;
}

async function frames(page) {
  return page.evaluate(() => Module.tivoluxFrames || 0);
}

async function waitForFrames(page, count) {
  const start = await frames(page);
  await page.waitForFunction((n) => (Module.tivoluxFrames || 0) >= n, { timeout: 20000 }, start + count);
}

async function framesGoOn(page) {
  return waitForFrames(page, 5).then(() => true, () => false);
}

// Lets a few frames pass, or less where the game stops running (Quit).
async function letFramesPass(page, count) {
  const start = await frames(page);
  for (let waited = 0; waited < 2000 && (await frames(page)) < start + count; waited += 20) {
    await sleep(20);
  }
}

async function click(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await sleep(50);
  await letFramesPass(page, 2); // held over more than a frame
  await page.mouse.up();
  await page.mouse.move(5, 470);
  await sleep(400); // clicks are spaced by 10 units of game time
  await letFramesPass(page, 2);
}

async function waitForGame(page) {
  await page.waitForFunction(() => Module.tivoluxFirstFrameMs > 0, { timeout: 60000 });
  await page.waitForSelector("#start h1", { visible: true, timeout: 5000 });
}

async function openPage(page, address = url) {
  await page.goto(address, { waitUntil: "load" });
  await waitForGame(page);
  return page.evaluate(() => Module.tivoluxFirstFrameMs);
}

async function startPlaying(page) {
  await page.click("#start h1");
  await waitForFrames(page, 10);
}

async function reloadAndPlay(page) {
  await page.reload({ waitUntil: "load" });
  await waitForGame(page);
  await startPlaying(page);
}

// Lit pixels of the picture: the running menu shows through the dimmed cover.
async function litShare(page) {
  const all = await canvasRegion(page, 0, 0, 640, 480);
  return all.filter(([r, g, b]) => r + g + b > 60).length / all.length;
}

// The top of a paddle: the first run of 20 lit rows in its column (x 10..19
// on the left, 620..629 on the right); sparks and letters passing by are
// shorter.
async function paddleTop(page, column) {
  const pixels = await canvasRegion(page, column, 0, 1, 480);
  let run = 0;
  for (let y = 0; y < pixels.length; y++) {
    const [r, g, b] = pixels[y];
    run = r + g + b > 120 ? run + 1 : 0;
    if (run === 20) return y - 19;
  }
  return -1;
}

const leftPaddleTop = (page) => paddleTop(page, 14);
const rightPaddleTop = (page) => paddleTop(page, 624);

// A gamepad of the Gamepad API's standard layout, put in the page before its
// scripts run. SDL polls navigator.getGamepads() and takes a state only when
// its timestamp has changed.
function installFakeGamepad() {
  const pad = {
    id: "Tivolux test pad (STANDARD GAMEPAD)",
    index: 0,
    connected: true,
    mapping: "standard",
    timestamp: 1,
    axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0, touched: false })),
  };
  window.tivoluxTestPad = pad;
  navigator.getGamepads = () => [pad, null, null, null];
  window.addEventListener("load", () => {
    const event = new Event("gamepadconnected");
    event.gamepad = pad;
    window.dispatchEvent(event);
  });
}

// Standard layout numbers: A 0, Back 8, Start 9, d-pad up 12, down 13.
const PadButton = { A: 0, Back: 8, Start: 9, Up: 12, Down: 13 };

async function setPadButton(page, button, pressed) {
  await page.evaluate(
    (button, pressed) => {
      const pad = window.tivoluxTestPad;
      pad.buttons[button] = { pressed, value: pressed ? 1 : 0, touched: pressed };
      pad.timestamp += 1;
    },
    button,
    pressed,
  );
}

// The left paddle's top before and after holding a pad button for a while.
async function paddleMoveWhileHeld(page, button) {
  const before = await leftPaddleTop(page);
  await setPadButton(page, button, true);
  await sleep(500);
  await waitForFrames(page, 10);
  await setPadButton(page, button, false);
  await waitForFrames(page, 2);
  return [before, await leftPaddleTop(page)];
}

// Skin files in `folder`: a good skin, one whose ball is no bitmap, one
// whose description has two dots, and one with a huge bitmap. Returns the
// paths by skin.
function makeSkins(folder) {
  fs.mkdirSync(folder, { recursive: true });
  const file = (name) => path.join(folder, name);
  const grey = () => [200, 200, 200];
  const black = () => [0, 0, 0];
  const pictures = (base) => {
    writeBmp(file(base + "b.bmp"), 13, 13, () => [0, 0, 255]);
    writeBmp(file(base + "p.bmp"), 30, 10, grey);
    writeBmp(file(base + "f.bmp"), 90, 90, black);
    return ["b.bmp", "p.bmp", "f.bmp"].map((suffix) => file(base + suffix));
  };
  fs.writeFileSync(file("zz1blue.txt"), "Blue ball\r\nA test skin\r\n");
  const good = [file("zz1blue.txt"), ...pictures("zz1blue")];
  fs.writeFileSync(file("zz2bad.txt"), "Broken\r\nIts ball is no bitmap\r\n");
  const bad = [file("zz2bad.txt"), ...pictures("zz2bad")];
  fs.writeFileSync(file("zz2badb.bmp"), "not a bitmap");
  fs.writeFileSync(file("night.old.txt"), "Dotted\r\nTwo dots in its name\r\n");
  const dotted = [file("night.old.txt"), ...pictures("night.old")];
  fs.writeFileSync(file("zz3big.txt"), "Big\r\nA huge ball\r\n");
  const big = [file("zz3big.txt"), ...pictures("zz3big")];
  fs.writeFileSync(file("zz3bigb.bmp"), Buffer.alloc(3 * 1024 * 1024));
  return { good, bad, dotted, big };
}

// Adds files through the page's button and the browser's file dialog, as a
// player does.
async function chooseSkinFiles(page, files) {
  const [chooser] = await Promise.all([
    page.waitForFileChooser({ timeout: 5000 }),
    page.click("#add-skin"),
  ]);
  await chooser.accept(files);
}

async function messageText(page) {
  await page.waitForSelector("#message[open]", { timeout: 10000 }).catch(() => {});
  return page.$eval("#message", (dialog) => (dialog.open ? dialog.textContent : ""));
}

async function blueBallShown(page) {
  for (let attempt = 0; attempt < 10; attempt++) {
    const all = await canvasRegion(page, 0, 0, 640, 480);
    if (all.filter(([r, g, b]) => r < 8 && g < 8 && b > 240).length >= 100) return true;
    await sleep(100);
  }
  return false;
}

// Holds the page's animation frames so that the test runs them one by one, as
// a hidden tab does not run them at all.
async function holdFrames(page) {
  await page.evaluate(() => {
    window.tivoluxHeldFrames = [];
    window.tivoluxRequestFrame = window.requestAnimationFrame;
    window.requestAnimationFrame = (callback) => window.tivoluxHeldFrames.push(callback);
  });
  await sleep(100);
}

async function runHeldFrame(page) {
  await page.waitForFunction(() => window.tivoluxHeldFrames.length > 0, { timeout: 5000 });
  await page.evaluate(() => window.tivoluxHeldFrames.shift()(performance.now()));
}

async function releaseFrames(page) {
  await page.evaluate(() => {
    window.requestAnimationFrame = window.tivoluxRequestFrame;
    window.tivoluxHeldFrames.splice(0).forEach((callback) => window.requestAnimationFrame(callback));
  });
}

async function setTabHidden(page, hidden) {
  await page.evaluate((hidden) => {
    if (hidden) Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    else delete document.hidden;
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// --- touch --------------------------------------------------------------

async function canvasBox(page) {
  return page.$eval("#canvas", (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
  });
}

async function elementBox(page, selector) {
  return page.$eval(selector, (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
  });
}

const overlaps = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// Fingers on the screen at picture points, through the DevTools protocol
// (puppeteer's touchscreen has one finger only); no points lifts them all.
async function touch(page, points) {
  const box = await canvasBox(page);
  const touchPoints = points.map(([x, y], id) => ({
    x: box.x + ((x + 0.5) * box.width) / 640,
    y: box.y + ((y + 0.5) * box.height) / 480,
    id,
  }));
  if (!page.tivoluxTouch) page.tivoluxTouch = { client: await page.target().createCDPSession(), down: 0 };
  const state = page.tivoluxTouch;
  const type = points.length === 0 ? "touchEnd" : points.length > state.down ? "touchStart" : "touchMove";
  await state.client.send("Input.dispatchTouchEvent", { type, touchPoints });
  state.down = points.length;
}

// A tap at a picture point, lifted at once: shorter than a frame.
async function tap(page, x, y) {
  await touch(page, [[x, y]]);
  await touch(page, []);
  await sleep(400); // clicks are spaced by 10 units of game time
  await letFramesPass(page, 2);
}

async function tapElement(page, selector) {
  const box = await elementBox(page, selector);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A checksum of the whole picture, to tell a standing picture from a moving one.
async function pictureHash(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (hash * 31 + data[i] + data[i + 1] * 7 + data[i + 2] * 13) | 0;
    return hash;
  });
}

async function pictureStands(page) {
  const before = await pictureHash(page);
  await sleep(300);
  await letFramesPass(page, 5);
  return (await pictureHash(page)) === before;
}

// Records the texts that the cover's loading line shows from the start.
function watchLoadingText() {
  window.tivoluxLoadingTexts = [];
  document.addEventListener("DOMContentLoaded", () => {
    const line = document.getElementById("loading");
    const note = () => {
      if (getComputedStyle(line).display !== "none") window.tivoluxLoadingTexts.push(line.textContent);
    };
    note();
    new MutationObserver(note).observe(line, { childList: true, characterData: true, subtree: true });
  });
}

function watchFailedRequests(page) {
  const failed = [];
  page.on("response", (response) => {
    if (response.status() >= 400) failed.push(`${response.status()} ${response.url()}`);
  });
  page.on("requestfailed", (request) => failed.push(`failed ${request.url()}`));
  return failed;
}

// --- the desktop page ----------------------------------------------------

async function playOnTheDesktop(browser) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => check(false, "no script error", error.message));
  const failed = watchFailedRequests(page);
  await page.setViewport({ width: 640, height: 480 });
  await page.evaluateOnNewDocument(installFakeGamepad);
  await page.evaluateOnNewDocument(watchLoadingText);

  const firstFrameMs = await openPage(page);
  console.log(`figure: first frame ${firstFrameMs.toFixed(0)} ms after the page started loading`);
  const loadingTexts = await page.evaluate(() => window.tivoluxLoadingTexts);
  check(loadingTexts.length > 0 && loadingTexts.every((text) => text === "Loading…"),
    "the cover reads Loading… until the game runs", JSON.stringify([...new Set(loadingTexts)]));
  check(await page.$eval("#loading", (line) => getComputedStyle(line).display === "none"),
    "the loading line goes once the game runs");
  check((await page.$eval("#play-label", (label) => label.textContent)) === "Click to play",
    "the cover says Click to play with a mouse");
  const behindCover = await litShare(page);
  check(behindCover > 0.02, "the running menu shows behind the cover", `${(behindCover * 100).toFixed(1)}% lit`);

  // The file dialog opens from the cover's button, and the cover stays.
  const skins = makeSkins(path.join(workFolder, "skins"));
  const chooser = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click("#add-skin")]).then(
    ([opened]) => opened,
    () => null,
  );
  check(chooser !== null, "Add a skin from disk… opens the file dialog");
  if (chooser) await chooser.cancel();
  check(await page.$eval("#start", (cover) => cover.style.display !== "none"), "the cover stays after the dialog");
  check(!(await page.evaluate(() => document.fullscreenElement)), "the file dialog does not go full screen");

  await startPlaying(page);
  check(await page.$eval("#start", (cover) => cover.style.display === "none"), "a click removes the cover");
  const scrolls = await page.evaluate(() => {
    window.scrollTo(0, 100);
    return document.scrollingElement.scrollTop;
  });
  check(scrolls === 0, "the page does not scroll");
  check(await page.$eval("#pause-control", (control) => getComputedStyle(control).display === "none"),
    "no touch controls with a mouse");

  await page.mouse.move(5, 470);
  await waitForFrames(page, 5);
  const german = await settledMatch(page, "Start", 6);
  check(german > 0.9, "the menu shows the Start button", `${(german * 100).toFixed(1)}% of its pixels`);

  await page.mouse.move(buttons.Start.x, buttons.Start.y);
  await waitForFrames(page, 3);
  const hovered = await buttonMatch(page, "Start", 6);
  await waitForFrames(page, 3);
  const hoveredLater = await canvasRegion(page, 230, 25, 180, 50);
  await waitForFrames(page, 3);
  const hoveredLatest = await canvasRegion(page, 230, 25, 180, 50);
  check(hovered < 0.8, "hover makes the Start button tremble", `${(hovered * 100).toFixed(1)}% as drawn still`);
  check(JSON.stringify(hoveredLater) !== JSON.stringify(hoveredLatest), "the trembling changes from frame to frame");

  await click(page, buttons.Start.x, buttons.Start.y);
  const afterStart = await buttonMatch(page, "Start", 6);
  check(afterStart < 0.2, "Start begins a match: the menu is gone", `${(afterStart * 100).toFixed(1)}%`);

  const paddleBefore = await leftPaddleTop(page);
  await page.keyboard.down("KeyQ");
  await sleep(500);
  await waitForFrames(page, 10);
  await page.keyboard.up("KeyQ");
  await waitForFrames(page, 2);
  const paddleAfter = await leftPaddleTop(page);
  check(paddleBefore > 0 && paddleAfter >= 0 && paddleAfter <= paddleBefore - 10, "Q moves the left paddle up",
    `top ${paddleBefore} -> ${paddleAfter}`);

  const [downFrom, downTo] = await paddleMoveWhileHeld(page, PadButton.Down);
  check(downFrom > 0 && downTo >= downFrom + 10, "the pad's d-pad down moves the left paddle down",
    `top ${downFrom} -> ${downTo}`);
  const [upFrom, upTo] = await paddleMoveWhileHeld(page, PadButton.Up);
  check(upFrom > 0 && upTo >= 0 && upTo <= upFrom - 10, "the pad's d-pad up moves the left paddle up",
    `top ${upFrom} -> ${upTo}`);

  await page.keyboard.down("Escape");
  await waitForFrames(page, 3);
  await page.keyboard.up("Escape");
  await waitForFrames(page, 3);
  check((await settledMatch(page, "Start", 6)) > 0.9, "Esc brings the menu back");

  // Pad A is the left mouse button, pad Start is Esc.
  await page.mouse.move(buttons.Start.x, buttons.Start.y);
  await waitForFrames(page, 3);
  await setPadButton(page, PadButton.A, true);
  await letFramesPass(page, 2);
  await setPadButton(page, PadButton.A, false);
  await page.mouse.move(5, 470);
  await sleep(400);
  await letFramesPass(page, 2);
  const afterPadA = await buttonMatch(page, "Start", 6);
  check(afterPadA < 0.2, "pad A clicks Start", `${(afterPadA * 100).toFixed(1)}% of the menu's Start shown`);
  await setPadButton(page, PadButton.Start, true);
  await waitForFrames(page, 3);
  await setPadButton(page, PadButton.Start, false);
  await waitForFrames(page, 3);
  check((await settledMatch(page, "Start", 6)) > 0.9, "pad Start brings the menu back");

  // The shipped settings choose the first language; Language switches to
  // the other one (pattern numbers of the German set are 6 higher).
  const firstLanguage = (await settledMatch(page, "Quit", 3)) > 0.9 ? 0 : 1;
  check((await settledMatch(page, "Quit", quitPattern(firstLanguage))) > 0.9, "the Quit button is drawn");
  await click(page, buttons.Language.x, buttons.Language.y);
  const switched = await settledMatch(page, "Quit", quitPattern(1 - firstLanguage));
  check(switched > 0.9, "Language switches the pictures", `${(switched * 100).toFixed(1)}%`);

  await click(page, buttons.Quit.x, buttons.Quit.y);
  const closed = await page.waitForSelector("#closed", { visible: true, timeout: 10000 }).catch(() => null);
  check(closed !== null, "Quit shows the closing screen");
  await Promise.all([page.waitForNavigation(), page.click("#again")]);
  await waitForGame(page);

  // Skins through the file dialog: the good one is kept, each of the others
  // is refused with a message that names its file.
  await chooseSkinFiles(page, [...skins.good, ...skins.bad, ...skins.dotted, ...skins.big]);
  const refusal = await messageText(page);
  check(/zz2bad\.txt[^\n]*Bitmap image is not valid/.test(refusal), "a skin whose ball is no bitmap is refused, named",
    refusal.trim());
  check(/night\.old\.txt/.test(refusal) && /more than one dot/.test(refusal), "a skin named with two dots is refused");
  check(/zz3bigb\.bmp is too large/.test(refusal), "a huge skin file is refused by its size");
  check(!/zz1blue/.test(refusal), "the good skin is not refused");
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click("#message button")]);
  await waitForGame(page);
  await startPlaying(page);
  const readBack = await settledMatch(page, "Quit", quitPattern(1 - firstLanguage));
  check(readBack > 0.9, "after a reload the saved language is read back", `${(readBack * 100).toFixed(1)}%`);
  let chosen = false;
  for (let press = 0; press < 4 && !chosen; press++) {
    await click(page, buttons.Skin.x, buttons.Skin.y);
    chosen = await blueBallShown(page);
  }
  check(chosen, "a skin added from disk is listed and chosen");

  // A skin kept by an older page that the game cannot list: its message at
  // start-up holds the game, and the page's list removes it.
  await page.evaluate(async () => {
    FS.writeFile("/persist/Gfx/old.dots.txt", "Old\r\nKept before skins were checked\r\n");
    await new Promise((resolve) => FS.syncfs(false, resolve));
  });
  await page.reload({ waitUntil: "load" });
  const startupMessage = await messageText(page);
  check(startupMessage !== "", "a skin that cannot be listed is reported at start-up", startupMessage.trim());
  const held = await frames(page);
  await sleep(400);
  check((await frames(page)) === held, "no frame runs while the dialog is open");
  await page.click("#message button");
  check(await framesGoOn(page), "frames go on once the dialog is dismissed");
  await page.waitForSelector("#your-skins", { visible: true, timeout: 5000 }).catch(() => {});
  await page.click("#your-skins");
  const listed = await page.$$eval("#skin-list li", (items) => items.map((item) => item.textContent));
  check(listed.length === 2 && listed.some((text) => /Blue ball/.test(text)) &&
    listed.some((text) => /old\.dots\.txt/.test(text)), "the page lists the added skins", JSON.stringify(listed));
  for (let left = listed.length; left > 0; left--) {
    await page.click("#skin-list li button");
    await page.waitForFunction((n) => document.querySelectorAll("#skin-list li").length < n, { timeout: 5000 }, left);
  }
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click("#skins form button")]);
  await waitForGame(page);
  await sleep(500);
  check(!(await page.$eval("#message", (dialog) => dialog.open)), "a removed skin is no longer reported");
  check(await page.$eval("#your-skins", (button) => button.hidden), "no skins are listed once removed");
  await startPlaying(page);

  // A hidden tab is an inactive window: no frames until it is shown again.
  await page.evaluate(() =>
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true }),
  );
  await sleep(200);
  const hiddenAt = await frames(page);
  await sleep(400);
  check((await frames(page)) === hiddenAt, "no frame runs while the tab is hidden");
  await page.evaluate(() => delete document.hidden);
  check(await framesGoOn(page), "frames go on once the tab is shown");

  // A hidden tab runs no frame at all, yet its time is not game time either.
  await holdFrames(page);
  await runHeldFrame(page);
  const ticksBefore = await page.evaluate(() => Module.tivoluxTicks);
  await setTabHidden(page, true);
  await sleep(1500);
  await setTabHidden(page, false);
  await runHeldFrame(page);
  const ticksAway = (await page.evaluate(() => Module.tivoluxTicks)) - ticksBefore;
  check(ticksAway >= 0 && ticksAway < 500, "time in a hidden tab is not game time",
    `${ticksAway} ms of game time over 1500 ms hidden`);
  await releaseFrames(page);
  check(await framesGoOn(page), "frames go on after the hidden tab");
  check(failed.length === 0, "every file the page asks for is there", failed.join(", "));

  await measureSlowedCpu(page);
  await page.close();
}

const quitPattern = (language) => buttons.Quit.slot + 6 * language;

// --- the frame rate with the CPU slowed ------------------------------------

async function measureFrameRate(page, client, what) {
  const metric = async () => {
    const { metrics } = await client.send("Performance.getMetrics");
    return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
  };
  const before = await metric();
  const framesBefore = await frames(page);
  await sleep(4000);
  const after = await metric();
  const shown = (await frames(page)) - framesBefore;
  const seconds = after.Timestamp - before.Timestamp;
  const share = (name) => (((after[name] - before[name]) / seconds) * 100).toFixed(0);
  console.log(
    `figure: CPU slowed 6x, ${what}: ${(shown / seconds).toFixed(1)} frames a second; ` +
      `busy ${share("TaskDuration")}% of the time, scripts ${share("ScriptDuration")}%, ` +
      `layout and style ${(Number(share("LayoutDuration")) + Number(share("RecalcStyleDuration")))}%`,
  );
}

async function measureSlowedCpu(page) {
  const client = await page.target().createCDPSession();
  await client.send("Performance.enable");
  await client.send("Emulation.setCPUThrottlingRate", { rate: 6 });
  await page.keyboard.down("Escape");
  await waitForFrames(page, 3);
  await page.keyboard.up("Escape");
  await measureFrameRate(page, client, "the menu over the demo rally");
  await click(page, buttons.Start.x, buttons.Start.y);
  await measureFrameRate(page, client, "a match from its serve (spark bursts over the field)");
  await client.send("Emulation.setCPUThrottlingRate", { rate: 1 });
}

// --- as on a phone ---------------------------------------------------------

async function playOnAPhone(browser) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => check(false, "no script error on the phone", error.message));
  const failed = watchFailedRequests(page);
  await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await openPage(page, siteUrl);
  check((await page.$eval("#play-label", (label) => label.textContent)) === "Tap to play",
    "the cover says Tap to play on a touch screen");
  await tapElement(page, "#start h1");
  await waitForFrames(page, 10);
  check(await page.$eval("#start", (cover) => cover.style.display === "none"), "a tap removes the cover");
  const box = await canvasBox(page);
  const pixels = await page.$eval("#canvas", (canvas) => `${canvas.width} x ${canvas.height} pixels`);
  check(Math.abs(box.height - 390) < 1 && Math.abs(box.width - 520) < 1, "the picture fills the landscape height",
    `${box.width} x ${box.height}, ${pixels}`);
  const pauseBox = await elementBox(page, "#pause-control");
  const menuBox = await elementBox(page, "#menu-control");
  check(pauseBox.width > 0 && menuBox.width > 0 && !overlaps(pauseBox, box) && !overlaps(menuBox, box),
    "the pause and menu controls sit beside the picture");
  const portrait = await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display);
  check(portrait === "none", "no hint to turn the device in landscape");

  const startBefore = await bestShapeMatch(page, "Start", 6);
  await tap(page, buttons.Start.x, buttons.Start.y);
  const startAfter = await shapeMatch(page, "Start", 6);
  check(startBefore > phoneMatch && startAfter < phoneMatch - 0.1, "a tap on Start starts a match",
    `the menu's Start button ${startBefore.toFixed(2)} -> ${startAfter.toFixed(2)}`);
  await sleep(3000); // the serve countdown: both paddles glide to the same height

  // A finger far above, then far below the left paddle, against the right
  // paddle's keys held over the same frames: the same positions.
  await holdFrames(page);
  const tops = [];
  const runFrames = async (count) => {
    for (let i = 0; i < count; i++) {
      await runHeldFrame(page);
      tops.push([await leftPaddleTop(page), await rightPaddleTop(page)]);
    }
  };
  await runFrames(1);
  await touch(page, [[100, 0]]);
  await page.keyboard.down("ArrowUp");
  await runFrames(12);
  await page.keyboard.up("ArrowUp");
  await touch(page, [[100, 479]]);
  await page.keyboard.down("ArrowDown");
  await runFrames(12);
  await page.keyboard.up("ArrowDown");
  await touch(page, []);
  await releaseFrames(page);
  // The phone's canvas has fewer pixels than the picture: a row either way is
  // its sampling, while a frame moved differently is 2 rows or more, and stays.
  // A spark burst passing a paddle's column can hide it for a frame: such a
  // reading (a jump away from both neighbours) is left out, at most twice.
  const jump = (i, side) =>
    i > 0 && i < tops.length - 1 &&
    Math.abs(tops[i][side] - tops[i - 1][side]) > 20 && Math.abs(tops[i][side] - tops[i + 1][side]) > 20;
  const compared = tops.filter((_, i) => !jump(i, 0) && !jump(i, 1));
  const same = compared.length >= tops.length - 2 &&
    compared.every(([left, right]) => Math.abs(left - right) <= 1 && left >= 0);
  const up = tops[12][0] < tops[0][0] - 10;
  const down = tops[24][0] > tops[12][0] + 10;
  check(same && up && down, "a finger moves the paddle frame for frame as the keys",
    tops.map(([left, right]) => (left === right ? left : `${left}/${right}`)).join(" "));
  check(tops[0][0] === tops[0][1], "both paddles stand level after the serve countdown");

  const [leftFrom, rightFrom] = [await leftPaddleTop(page), await rightPaddleTop(page)];
  await touch(page, [[60, 479], [580, 0]]);
  await sleep(500);
  await waitForFrames(page, 10);
  await touch(page, []);
  await waitForFrames(page, 2);
  const [leftTo, rightTo] = [await leftPaddleTop(page), await rightPaddleTop(page)];
  check(leftTo >= leftFrom + 10 && rightTo >= 0 && rightTo <= rightFrom - 10, "two fingers move both paddles at once",
    `left ${leftFrom} -> ${leftTo}, right ${rightFrom} -> ${rightTo}`);

  await tapElement(page, "#pause-control");
  check(await pictureStands(page), "the pause control pauses the match");
  await tapElement(page, "#pause-control");
  check(!(await pictureStands(page)), "the pause control goes on");
  await tapElement(page, "#menu-control");
  const menuShown = await bestShapeMatch(page, "Start", 6);
  check(menuShown > phoneMatch, "the menu control brings the menu", menuShown.toFixed(2));

  const firstLanguage = await shownLanguage(page);
  await tap(page, buttons.Language.x, buttons.Language.y);
  check((await shownLanguage(page)) === 1 - firstLanguage, "a tap on Language switches it");
  await tap(page, buttons.Quit.x, buttons.Quit.y);
  await page.waitForSelector("#closed", { visible: true, timeout: 10000 }).catch(() => {});

  await installAndPlayOffline(page, 1 - firstLanguage);
  check(failed.length === 0, "every file the phone's page asks for is there", failed.join(", "));
  await page.close();
}

// The phone's canvas is smaller than the picture: its buttons are told by
// their shapes (a button over the running field shows about 0.6).
const phoneMatch = 0.8;

async function bestShapeMatch(page, name, pattern) {
  let best = 0;
  for (let attempt = 0; attempt < 10; attempt++) {
    best = Math.max(best, await shapeMatch(page, name, pattern));
    await sleep(100);
  }
  return best;
}

// The language the menu's Quit button is drawn in: 0, 1, or -1 for neither.
async function shownLanguage(page) {
  const english = await bestShapeMatch(page, "Quit", quitPattern(0));
  const german = await bestShapeMatch(page, "Quit", quitPattern(1));
  console.log(`     (Quit button: English ${english.toFixed(2)}, German ${german.toFixed(2)})`);
  if (Math.max(english, german) < phoneMatch || Math.abs(english - german) < 0.05) return -1;
  return english > german ? 0 : 1;
}

async function installAndPlayOffline(page, savedLanguage) {
  const client = await page.target().createCDPSession();
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 }).catch(() => {});
  const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0, "Chromium finds the page installable", JSON.stringify(installabilityErrors));
  const { errors } = await client.send("Page.getAppManifest");
  check(errors.length === 0, "the manifest reads without errors", JSON.stringify(errors));

  await page.setOfflineMode(true);
  const offline = await page.reload({ waitUntil: "load" }).then(() => waitForGame(page)).then(() => true, () => false);
  check(offline, "with the network off the page starts again");
  if (offline) {
    await tapElement(page, "#start h1");
    await waitForFrames(page, 10);
    check((await shownLanguage(page)) === savedLanguage, "offline, the menu shows with its settings");
    await tap(page, buttons.Start.x, buttons.Start.y);
    const before = await leftPaddleTop(page);
    await touch(page, [[100, 479]]);
    await sleep(500);
    await waitForFrames(page, 10);
    await touch(page, []);
    const after = await leftPaddleTop(page);
    check((await shapeMatch(page, "Start", 6)) < phoneMatch - 0.1 && after >= before + 10, "offline, a match is played",
      `top ${before} -> ${after}`);
  }
  await page.setOfflineMode(false);

  // A new build on the server: the worker fetches it whole and the next start
  // uses it; the settings stay.
  const worker = path.join(siteFolder, "sw.js");
  const build = /const Build = "([^"]+)"/.exec(fs.readFileSync(worker, "utf8"))[1];
  fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(build, build + "-next"));
  const index = path.join(siteFolder, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<head>", '<head>\n<meta name="tivolux-build" content="next">'));
  await page.reload({ waitUntil: "load" });
  const replaced = await page
    .waitForFunction(async (name) => (await caches.keys()).join() === name, { timeout: 30000 }, `tivolux-${build}-next`)
    .then(() => true, () => false);
  check(replaced, "a new build replaces the kept files");
  await page.reload({ waitUntil: "load" });
  await waitForGame(page);
  check((await page.$('meta[name="tivolux-build"]')) !== null, "the next start uses the new build");
  await tapElement(page, "#start h1");
  await waitForFrames(page, 10);
  check((await shownLanguage(page)) === savedLanguage, "the settings survive the new build");
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: path.join(workFolder, "profile"),
    args: [
      "--enable-unsafe-swiftshader",
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
    ],
  });
  try {
    await playOnTheDesktop(browser);
    await playOnAPhone(browser);
  } finally {
    await browser.close();
  }
  if (failures) {
    console.log(`${failures} browser check(s) failed`);
    process.exit(1);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
