// Online play in the page, in Debian's Chromium: two pages meet in a room on
// a room server this test starts on 127.0.0.1 and play a match to its end; a
// page plays the desktop headless runner through the same server; and the
// server killed mid-match ends it on both pages with "connection lost".
//
// node OnlineTest.cjs URL RUNNER WORK_FOLDER
// (NODE_PATH holds puppeteer-core and the room server's packages.)
"use strict";
const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");
const puppeteer = require("puppeteer-core");
const { startServer } = require("../../server/test/support/ServerProcess.js");

const [url, runner, workFolder] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  if (!ok) failures++;
}

async function until(condition, what, ms) {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
    await sleep(50);
  }
}

// --- pages -----------------------------------------------------------------

// Each page in a browser of its own, so each has the focus and its frames.
const browsers = [];
async function openPage(address, name) {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: path.join(workFolder, `profile-${name}-${browsers.length}`),
    args: [
      "--enable-unsafe-swiftshader",
      ...(process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : []),
    ],
  });
  browsers.push(browser);
  const page = await browser.newPage();
  page.on("pageerror", (error) => check(false, `${name}: no script error`, error.message));
  await page.setViewport({ width: 640, height: 480 });
  await page.goto(address, { waitUntil: "load" });
  await until(() => page.evaluate(() => !!Module.tivoluxOnlineReady), `${name}: the game`, 30000);
  return page;
}

async function closeBrowsers() {
  while (browsers.length) await browsers.pop().close();
}

const status = (page) =>
  page.evaluate(() => (Module._tivolux_online_status() ? Module.tivoluxOnline.status : null));
const trace = (page) => page.evaluate(() => Module.tivoluxOnline.trace.slice());
const statusText = (page) => page.$eval("#online-status", (element) => element.textContent);

// Creates a room from the panel; the link it shows.
async function createRoom(page) {
  await page.click("#play-online");
  await page.click("#online-create");
  return until(
    () => page.$eval("#online-link", (link) => (link.value.includes("#room=") ? link.value : "")),
    "the room's link",
    10000,
  );
}

const playing = (page) => until(async () => (await status(page))?.stage === 1, "the match", 20000);

// Shared confirmed frames agree, and there are enough of them to mean something.
function compareTraces(what, one, other) {
  const shared = Math.min(one.length, other.length);
  let differing = -1;
  for (let i = 0; i < shared && differing < 0; i++) if (one[i] !== other[i]) differing = i;
  check(shared > 300, `${what}: confirmed frames on both sides`, `${shared}`);
  check(differing < 0, `${what}: the confirmed checksums agree`,
    differing < 0 ? "" : `first differs: ${one[differing]} / ${other[differing]}`);
}

// Holds a key on and off for a while, so each side's input changes.
async function wiggle(page, key, times) {
  for (let i = 0; i < times; i++) {
    await page.keyboard.down(key);
    await sleep(150);
    await page.keyboard.up(key);
    await sleep(100);
  }
}

// --- the cases ---------------------------------------------------------------

async function twoPagesPlayAMatch() {
  const server = await startServer();
  try {
    const host = await openPage(`${url}?server=${server.url}`, "host");
    const link = await createRoom(host);
    check(/^http:\/\/127\.0\.0\.1:\d+\/.*\?server=.*#room=[2-9A-HJKMNP-Z]{8}$/.test(link),
      "the room's link carries the code and the server", link);
    check(/Waiting/.test(await statusText(host)), "the host waits for the other player");
    const guest = await openPage(link, "guest");
    await Promise.all([playing(host), playing(guest)]);
    const shown = await until(async () => {
      const text = await statusText(host);
      return /round trip \d+ ms, rollback depth \d+/.test(text) ? text : "";
    }, "the match's status", 3000).catch(async () => "");
    check(shown !== "", "the page shows the round trip and the rollback depth",
      shown || (await statusText(host)));
    await Promise.all([wiggle(host, "ArrowUp", 8), wiggle(guest, "ArrowDown", 8)]);
    const scored = await until(async () => {
      const now = await status(host);
      return now.score[0] + now.score[1] > 0 ? now : null;
    }, "a goal", 60000);
    check(true, "the score goes up", scored.score.join(":"));
    // Six points end the match; nobody moves now, so goals come quickly.
    const ends = await Promise.all(
      [host, guest].map((page) =>
        until(async () => {
          const now = await status(page);
          return now.stage === 2 && now.inMenu ? now : null;
        }, "the end of the match", 180000),
      ),
    );
    for (const [name, end] of [["host", ends[0]], ["guest", ends[1]]])
      check(/match is over/i.test(end.endMessage), `${name}: sees the end of the match`, end.endMessage);
    compareTraces("two pages", await trace(host), await trace(guest));
    const said = await until(async () => /match is over/i.test(await statusText(host)),
      "the panel's last word", 5000).catch(() => false);
    check(said, "the page says the match is over", await statusText(host));
  } finally {
    await closeBrowsers();
    await server.stop();
  }
}

function startRunner(args, script) {
  const scriptPath = path.join(workFolder, "runner-script.txt");
  const tracePath = path.join(workFolder, "runner-trace.txt");
  fs.writeFileSync(scriptPath, script);
  const child = spawn(runner,
    ["--folder", path.dirname(runner), "--seed", "41", "--wait", "30", "--trace", tracePath,
      ...args, scriptPath],
    { stdio: ["ignore", "pipe", "pipe"] });
  const run = { child, out: "", tracePath };
  child.stdout.on("data", (chunk) => (run.out += chunk));
  child.stderr.on("data", (chunk) => (run.out += chunk));
  run.exit = new Promise((resolve) => child.on("exit", (code) => resolve(code)));
  return run;
}

async function pageAgainstTheDesktopRunner() {
  const server = await startServer();
  let run = null;
  try {
    run = startRunner(["--server", `127.0.0.1:${server.udpPort}`, "--create-room"],
      "key 81 down\nframe 120\nkey 81 up\nkey 65 down\nframe 200\nkey 65 up\nframe 400\n");
    const code = (await until(() => /online: room (\w+)\n/.exec(run.out), "the runner's room", 10000))[1];
    const page = await openPage(`${url}?server=${server.url}#room=${code.toLowerCase()}`, "page");
    await playing(page);
    await wiggle(page, "ArrowDown", 6);
    const timer = setTimeout(() => run.child.kill("SIGKILL"), 60000);
    const exit = await run.exit;
    clearTimeout(timer);
    check(exit === 0, "the runner played its script to the end", run.out.trim().split("\n").pop());
    const end = await until(async () => {
      const now = await status(page);
      return now.stage === 2 ? now : null;
    }, "the page told", 10000);
    check(/left/i.test(end.endMessage), "the page is told that the runner left", end.endMessage);
    const desktop = fs.readFileSync(run.tracePath, "utf8").trim().split("\n");
    compareTraces("page and runner", await trace(page), desktop);
  } finally {
    if (run && run.child.exitCode === null) run.child.kill("SIGKILL");
    await closeBrowsers();
    await server.stop();
  }
}

async function serverKilledMidMatch() {
  const server = await startServer();
  try {
    const host = await openPage(`${url}?server=${server.url}`, "host");
    const guest = await openPage(await createRoom(host), "guest");
    await Promise.all([playing(host), playing(guest)]);
    await sleep(1000);
    const killed = Date.now();
    server.process.kill("SIGKILL");
    const seen = await Promise.all(
      [host, guest].map((page) =>
        until(async () => {
          const now = await status(page);
          return now.stage === 2 && now.inMenu ? { ms: Date.now() - killed, now } : null;
        }, "the match ended", 15000),
      ),
    );
    for (const [name, { ms, now }] of [["host", seen[0]], ["guest", seen[1]]]) {
      check(ms <= 6000, `${name}: the lost server is seen within 6 s`, `${ms} ms`);
      check(/connection .*lost/i.test(now.endMessage), `${name}: says the connection was lost`,
        now.endMessage);
    }
    await until(async () => /connection .*lost/i.test(await statusText(guest)), "the panel", 3000);
    check(true, "the page's panel says the connection was lost");
  } finally {
    await closeBrowsers();
    await server.stop();
  }
}

async function main() {
  for (const test of [twoPagesPlayAMatch, pageAgainstTheDesktopRunner, serverKilledMidMatch]) {
    console.log(`-- ${test.name}`);
    try {
      await test();
    } catch (error) {
      check(false, test.name, error.message);
      await closeBrowsers().catch(() => {});
    }
  }
  console.log(failures ? `${failures} online page checks failed` : "all online page checks passed");
  process.exit(failures ? 1 : 0);
}

main();
