// Plays the browser build in Debian's Chromium: menu, hover, a match, keys,
// language, Quit with its settings read back after a reload, a skin added from
// disk, a gamepad of the browser's standard layout, and a message box that
// holds the game until it is dismissed.
//
// node BrowserTest.cjs URL ASSETS_FOLDER WORK_FOLDER
"use strict";
const fs = require("fs");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [url, assetsFolder, workFolder] = process.argv.slice(2);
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
        .getImageData(x * scaleX, y * scaleY, width * scaleX, height * scaleY);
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

async function openPage(page) {
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => Module.tivoluxFirstFrameMs > 0, { timeout: 60000 });
  const firstFrameMs = await page.evaluate(() => Module.tivoluxFirstFrameMs);
  await page.click("#start h1");
  await waitForFrames(page, 10);
  return firstFrameMs;
}

// The top of the left paddle: the first run of 20 lit rows in its column
// (x 10..19); sparks and letters passing by are shorter.
async function leftPaddleTop(page) {
  const column = await canvasRegion(page, 14, 0, 1, 480);
  let run = 0;
  for (let y = 0; y < column.length; y++) {
    const [r, g, b] = column[y];
    run = r + g + b > 120 ? run + 1 : 0;
    if (run === 20) return y - 19;
  }
  return -1;
}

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

function makeSkins(folder) {
  fs.mkdirSync(folder, { recursive: true });
  const blue = () => [0, 0, 255];
  fs.writeFileSync(path.join(folder, "zz1blue.txt"), "Blue ball\r\nA test skin\r\n");
  writeBmp(path.join(folder, "zz1blueb.bmp"), 13, 13, blue);
  writeBmp(path.join(folder, "zz1bluep.bmp"), 30, 10, () => [200, 200, 200]);
  writeBmp(path.join(folder, "zz1bluef.bmp"), 90, 90, () => [0, 0, 0]);
  fs.writeFileSync(path.join(folder, "zz2bad.txt"), "Broken\r\nIts ball is no bitmap\r\n");
  fs.writeFileSync(path.join(folder, "zz2badb.bmp"), "not a bitmap");
  writeBmp(path.join(folder, "zz2badp.bmp"), 30, 10, () => [200, 200, 200]);
  writeBmp(path.join(folder, "zz2badf.bmp"), 90, 90, () => [0, 0, 0]);
  return fs.readdirSync(folder).sort().map((name) => path.join(folder, name));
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
    const page = await browser.newPage();
    page.on("pageerror", (error) => check(false, "no script error", error.message));
    await page.setViewport({ width: 640, height: 480 });
    await page.evaluateOnNewDocument(installFakeGamepad);

    const firstFrameMs = await openPage(page);
    console.log(`figure: first frame ${firstFrameMs.toFixed(0)} ms after the page started loading`);
    check(await page.$eval("#start", (cover) => cover.style.display === "none"), "a click removes the cover");
    const scrolls = await page.evaluate(() => {
      window.scrollTo(0, 100);
      return document.scrollingElement.scrollTop;
    });
    check(scrolls === 0, "the page does not scroll");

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
    const quitPattern = (language) => buttons.Quit.slot + 6 * language;
    check((await settledMatch(page, "Quit", quitPattern(firstLanguage))) > 0.9, "the Quit button is drawn");
    await click(page, buttons.Language.x, buttons.Language.y);
    const switched = await settledMatch(page, "Quit", quitPattern(1 - firstLanguage));
    check(switched > 0.9, "Language switches the pictures", `${(switched * 100).toFixed(1)}%`);

    await click(page, buttons.Quit.x, buttons.Quit.y);
    const closed = await page.waitForSelector("#closed", { visible: true, timeout: 10000 }).catch(() => null);
    check(closed !== null, "Quit shows the closing screen");
    await Promise.all([page.waitForNavigation(), page.click("#again")]);
    await page.waitForFunction(() => Module.tivoluxFirstFrameMs > 0, { timeout: 60000 });
    await page.click("#start h1");
    await waitForFrames(page, 10);
    const readBack = await settledMatch(page, "Quit", quitPattern(1 - firstLanguage));
    check(readBack > 0.9, "after a reload the saved language is read back", `${(readBack * 100).toFixed(1)}%`);

    const skinFiles = makeSkins(path.join(workFolder, "skins"));
    const input = await page.$("#skin-files");
    await Promise.all([page.waitForNavigation({ timeout: 30000 }), input.uploadFile(...skinFiles)]);
    await page.waitForFunction(() => Module.tivoluxFirstFrameMs > 0, { timeout: 60000 });
    await page.click("#start h1");
    await waitForFrames(page, 10);
    let chosen = false;
    for (let press = 0; press < 4 && !chosen; press++) {
      await click(page, buttons.Skin.x, buttons.Skin.y);
      chosen = await blueBallShown(page);
    }
    check(chosen, "a skin added from disk is listed and chosen");

    await click(page, buttons.Skin.x, buttons.Skin.y);
    await page.waitForSelector("#message[open]", { timeout: 5000 }).catch(() => {});
    const text = await page.$eval("#message", (dialog) => (dialog.open ? dialog.textContent : ""));
    check(/Bitmap image is not valid/.test(text), "a broken skin is reported in the page's dialog", text.trim());
    const held = await frames(page);
    await sleep(400);
    check((await frames(page)) === held, "no frame runs while the dialog is open");
    await page.click("#message button");
    check(await framesGoOn(page), "frames go on once the dialog is dismissed");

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
