// The web build in Debian's Chromium, headless, as a landscape phone: real taps and drags on the
// canvas, the game read back through its debug console (Module.console). Run by
// `scripts/web --test` after the build (node --test tests/web/); screenshots go to
// $DEATHMODE_WEB_SHOTS (default build/web-shots).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../../tools/web-server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const page_folder = path.resolve(here, "../../build/web");
const shots = path.resolve(process.env.DEATHMODE_WEB_SHOTS || path.resolve(here, "../../build/web-shots"));
// A landscape Android phone: its size in CSS pixels and its device pixel ratio.
const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625 };

let site;
before(async () => {
  assert.ok(fs.existsSync(path.join(page_folder, "files.json")), "build/web is missing: scripts/web builds it");
  fs.mkdirSync(shots, { recursive: true });
  site = await serve(page_folder);
});
after(() => site && site.server.close());

// A fresh profile each time, so storage starts empty.
async function openBrowser(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "deathmode-chromium-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic", ...extraArgs];
  // Chromium's sandbox refuses to start for root; a user's run keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.DEATHMODE_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    viewport: { width: PHONE.width, height: PHONE.height },
    deviceScaleFactor: PHONE.deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  const log = [];
  page.on("console", (message) => log.push(message.text()));
  page.on("pageerror", (error) => log.push(`page error: ${error.message}`));
  return {
    page,
    log,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// --- Talking to the game ------------------------------------------------------------------------

const game = (page, line) => page.evaluate((l) => Module.console(l), line);

// Waits (in the game's own frames) until `line` holds; fails with what it said last.
async function until(page, line, seconds = 30) {
  let said = "";
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    said = await game(page, line);
    if (said === "ok") return;
    await page.waitForTimeout(100);
  }
  assert.fail(`'${line}' never held within ${seconds} s: ${said}`);
}

function printed(said, line) {
  assert.match(said, /^print: /, `${line}: ${said}`);
  return said.slice("print: ".length);
}

// Waits until `holds()` does; fails naming `what`.
async function waitFor(holds, what, seconds = 10) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    if (await holds()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`${what}: not within ${seconds} s`);
}

// A UI element's rectangle, x y width height in the game's frame pixels (device pixels).
async function rectOf(page, target) {
  const line = `print-rect "${target}"`;
  return printed(await game(page, line), line).split(" ").map(Number);
}

// The middle of a UI element, in CSS pixels.
async function middleOf(page, target) {
  const [x, y, w, h] = await rectOf(page, target);
  return { x: (x + w / 2) / PHONE.deviceScaleFactor, y: (y + h / 2) / PHONE.deviceScaleFactor };
}

// Taps a button once a player could press it (taps reach the game at its next frame).
async function tap(page, target) {
  await until(page, `expect-pressable "${target}" true`);
  const at = await middleOf(page, target);
  await page.touchscreen.tap(at.x, at.y);
}

async function position(page) {
  const line = "print-position CameraControl.playerObj";
  return printed(await game(page, line), line).match(/-?[\d.]+(e-?\d+)?/g).map(Number);  // "(x, y, z)"
}

async function ammo(page) {
  const line = 'print "UI Canvas/PlayerHud/AmmoPanel/Ammo"';
  return Number.parseInt(printed(await game(page, line), line), 10);
}

// Several fingers at once, as a phone's touch screen reports them.
class Fingers {
  constructor(page) {
    this.page = page;
    this.down = new Map();
  }
  async start() {
    this.cdp = await this.page.context().newCDPSession(this.page);
  }
  async send(type) {
    const touchPoints = [...this.down.entries()].map(([id, p]) => ({ id, x: p.x, y: p.y, radiusX: 6, radiusY: 6, force: 1 }));
    await this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async press(id, at) {
    this.down.set(id, { ...at });
    await this.send("touchStart");
  }
  async move(id, to) {
    this.down.set(id, { ...to });
    await this.send("touchMove");
  }
  async liftAll() {
    this.down.clear();
    await this.send("touchEnd");
  }
}

async function waitForStart(page) {
  await page.waitForFunction(() => window.deathmodeStarted, null, { timeout: 60000 });
  return page.evaluate(() => window.deathmodeStarted);
}

// Plays `body` in a fresh browser; a failure leaves a screenshot `<failedShot>.png` and prints the
// page's last lines.
async function playing(failedShot, body) {
  const browser = await openBrowser();
  try {
    await body(browser);
  } catch (error) {
    await browser.page.screenshot({ path: path.join(shots, `${failedShot}.png`) }).catch(() => {});
    console.log(browser.log.slice(-40).join("\n"));
    throw error;
  } finally {
    await browser.close();
  }
}

// --- The tests ------------------------------------------------------------------------------------

test("a phone plays from the privacy notice to a mission's result, and a reload keeps the progress", async (t) =>
  playing("failed", async (browser) => {
    const { page } = browser;
    await page.goto(site.url);
    const startedAt = await waitForStart(page);
    t.diagnostic(`privacy notice after ${startedAt.toFixed(0)} ms`);
    assert.equal(await game(page, 'expect-active "UI Canvas/PrivacyPanel" true'), "ok");
    await page.screenshot({ path: path.join(shots, "privacy.png") });
    // SwiftShader draws on the CPU, where multisampling costs a frame: edges are filtered instead.
    assert.ok(browser.log.some((line) => line.includes("edges are smoothed by a filter")), browser.log.join("\n"));

    // Held upright, the page asks for the phone to be turned; turned back, the game fills the frame.
    const frame = async () => (await rectOf(page, "UI Canvas")).slice(2);
    const landscape = await frame();
    assert.deepEqual(landscape, [Math.floor(PHONE.width * PHONE.deviceScaleFactor),
                                 Math.floor(PHONE.height * PHONE.deviceScaleFactor)]);
    await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
    await page.waitForSelector("#turn", { state: "visible" });
    await page.setViewportSize({ width: PHONE.width, height: PHONE.height });
    await page.waitForSelector("#turn", { state: "hidden" });
    await waitFor(async () => (await frame()).join() === landscape.join(), "the frame back to landscape");

    // A phone's cut-outs and gesture bar (the browser's safe-area insets) keep the panel clear of them.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 44, right: 44, top: 0, bottom: 24 } });
    const dpr = PHONE.deviceScaleFactor;
    await waitFor(async () => {
      const [x, y, w, h] = await rectOf(page, "UI Canvas/PrivacyPanel");
      return x >= 44 * dpr && x + w <= landscape[0] - 44 * dpr && y + h <= landscape[1] - 24 * dpr;
    }, "the privacy panel inside the safe area");
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });

    await tap(page, "UI Canvas/PrivacyPanel/AcceptButton");
    await until(page, 'expect-scene "Main Menu"');
    assert.equal(await game(page, "expect-int Coins 0"), "ok");
    await page.screenshot({ path: path.join(shots, "menu.png") });

    // Sand City, its first level, the pistol.
    await tap(page, "Main Menu Canvas/Menu Page/ModeButtons/Mode 1");
    await until(page, "expect-int Mode 1");
    await tap(page, "Main Menu Canvas/Menu Page/LevelGrid/Level 0");
    await until(page, "expect-active UiManager.GunselectionPanel true");
    await tap(page, "Main Menu Canvas/GunPanel/Select 0");
    await tap(page, "Main Menu Canvas/GunPanel/Gun 0/Play");
    await until(page, 'expect-scene "DeathMode 1"');
    await until(page, "expect-int GunSelect 0");
    await page.waitForTimeout(1500);  // the level settles: the player stands on the ground

    // The stick forward with the left thumb while the right drags the view and holds fire.
    const from = await position(page);
    const rounds = await ammo(page);
    const stick = await middleOf(page, "Touch Canvas/Pad/Stick");
    const fire = await middleOf(page, "Touch Canvas/Pad/Fire");
    const fingers = new Fingers(page);
    await fingers.start();
    await fingers.press(0, stick);
    await fingers.move(0, { x: stick.x, y: stick.y - 40 });
    await fingers.press(1, { x: PHONE.width * 0.62, y: PHONE.height * 0.35 });
    await fingers.move(1, { x: PHONE.width * 0.62 + 12, y: PHONE.height * 0.35 });
    await fingers.press(2, fire);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(shots, "level.png") });
    const to = await position(page);
    const left = await ammo(page);
    await fingers.liftAll();
    const walked = Math.hypot(to[0] - from[0], to[2] - from[2]);
    assert.ok(walked > 0.5, `the stick moved the player ${walked.toFixed(2)} m, from ${from} to ${to}`);
    assert.ok(left < rounds, `holding fire left ${left} rounds of ${rounds}`);

    // The mission won (the console's shortcut), its result panel and the interstitial over it.
    assert.equal(await game(page, "kill-npcs 3"), "ok");
    await until(page, "expect-active Gameplay1.MissionCompletedPanel true");
    await until(page, "expect-ad-showing true");
    await page.screenshot({ path: path.join(shots, "result-interstitial.png") });
    await until(page, "click-ad-close");  // a tap on its close control, once it shows (after 3 s)
    await until(page, "expect-ad-showing false");
    await page.screenshot({ path: path.join(shots, "result.png") });
    assert.equal(await game(page, "expect-int LockSandCityLevel 1"), "ok");

    // Home, and a rewarded ad watched to its end for free coins.
    await tap(page, "Panels Canvas/MissionCompletedPanel/Home");
    await until(page, 'expect-scene "Main Menu"');
    const coinsLine = "print-key Coins";
    const coins = Number(printed(await game(page, coinsLine), coinsLine));
    assert.ok(coins > 0, `a won mission pays coins: ${coins}`);
    await tap(page, "Main Menu Canvas/Menu Page/Rewards/FreeCoinsButton");
    await until(page, "expect-ad-showing true");
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shots, "rewarded-ad.png") });
    await until(page, "expect-ad-count rewarded watched-to-end 1");
    await until(page, "click-ad-close");
    await until(page, "expect-ad-showing false");
    const paid = Number(printed(await game(page, coinsLine), coinsLine));
    assert.ok(paid > coins, `the rewarded ad paid: ${coins} -> ${paid} coins`);

    // A reload at once: what was saved is there, and the notice is not asked again.
    await page.reload();
    await waitForStart(page);
    await until(page, 'expect-scene "Main Menu"');
    assert.equal(await game(page, `expect-int Coins ${paid}`), "ok");
    assert.equal(await game(page, "expect-int LockSandCityLevel 1"), "ok");
    assert.equal(await game(page, "expect-int Privacy 1"), "ok");
  }));

test("the shooting range plays in the browser: its map, its clock and its targets from the package", async () =>
  playing("range-failed", async (browser) => {
    const { page } = browser;
    await page.goto(site.url);
    await waitForStart(page);
    await tap(page, "UI Canvas/PrivacyPanel/AcceptButton");
    await until(page, 'expect-scene "Main Menu"');

    // The mode of the table's sixth row, from its own button and start button.
    await tap(page, "Main Menu Canvas/Menu Page/ModeButtons/Mode 5");
    await until(page, "expect-int Mode 5");
    await tap(page, "Main Menu Canvas/Menu Page/RangeInfo/StartButton");
    await until(page, "expect-active UiManager.GunselectionPanel true");
    await tap(page, "Main Menu Canvas/GunPanel/Select 0");
    await tap(page, "Main Menu Canvas/GunPanel/Gun 0/Play");
    await until(page, 'expect-scene "DeathMode 1"');

    // The range's map, its HUD panel, its twelve targets; all down in time wins the round.
    await until(page, "expect-active Gameplay1.Map[4] true");
    await until(page, 'expect-active "UI Canvas/RangePanel" true');
    assert.equal(await game(page, 'expect-text "UI Canvas/RangePanel/Targets" "0 / 12"'), "ok");
    await page.screenshot({ path: path.join(shots, "range.png") });
    assert.equal(await game(page, "kill-npcs 12"), "ok");
    await until(page, 'expect-text "UI Canvas/RangePanel/Targets" "12 / 12"');
    await until(page, "expect-active Gameplay1.TdmWinTag true");
    await until(page, "expect-active Gameplay1.MissionCompletedPanel true");
  }));

test("a browser without WebGL 2 is told so instead of a blank page", async () => {
  const browser = await openBrowser(["--disable-webgl", "--disable-3d-apis"]);
  try {
    await browser.page.goto(site.url);
    await browser.page.waitForSelector("#message:not([hidden])", { timeout: 20000 });
    assert.match(await browser.page.textContent("#message-text"), /no WebGL 2/);
    await browser.page.screenshot({ path: path.join(shots, "no-webgl.png") });
  } finally {
    await browser.close();
  }
});

test("a browser that keeps nothing says so once, and the game plays on", async () => {
  const browser = await openBrowser();
  try {
    // What private browsing or a full disk look like to the page: storage that refuses to open.
    await browser.page.addInitScript(() => {
      indexedDB.open = () => {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
    await browser.page.goto(site.url);
    await waitForStart(browser.page);
    assert.match(await browser.page.textContent("#notice"), /cannot be kept in this browser/);
    assert.ok(await browser.page.isVisible("#notice"));
    assert.equal(await game(browser.page, 'expect-active "UI Canvas/PrivacyPanel" true'), "ok");
    await tap(browser.page, "UI Canvas/PrivacyPanel/AcceptButton");
    await until(browser.page, 'expect-scene "Main Menu"');
    assert.equal(browser.log.filter((line) => line.includes("cannot be kept")).length, 1, browser.log.join("\n"));
  } finally {
    await browser.close();
  }
});

test("a download that breaks says which file and what to do", async () => {
  const browser = await openBrowser();
  try {
    await browser.page.route("**/game.data", (route) => route.abort("connectionreset"));
    await browser.page.goto(site.url);
    await browser.page.waitForSelector("#message:not([hidden])", { timeout: 20000 });
    const text = await browser.page.textContent("#message-text");
    assert.match(text, /could not be downloaded: game\.data/);
    assert.match(text, /reload/i);
  } finally {
    await browser.close();
  }
});
