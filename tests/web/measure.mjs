// The web build's budgets on this machine, printed for the README: the download as a server
// sends it, the time from loading the page to the privacy notice, a Sand City level's frame time
// in headless Chromium (SwiftShader's WebGL 2) beside the native --gles build on llvmpipe at
// 1280x720 in the same run, and the WebAssembly heap's size after the mission (it only grows).
// Not a test: it asserts nothing.
//
//   node tests/web/measure.mjs      after scripts/web and scripts/run (build/release) have built
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../../tools/web-server.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const native = process.env.DEATHMODE_NATIVE || path.join(root, "build/release/src/deathmode");
const PLAY_SECONDS = 10;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

async function browser(viewport, mobile) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "deathmode-measure-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium", headless: true, args, viewport,
    deviceScaleFactor: mobile ? 2.625 : 1, isMobile: mobile, hasTouch: mobile,
  });
  const page = context.pages()[0] || (await context.newPage());
  return { page, close: async () => { await context.close(); fs.rmSync(profile, { recursive: true, force: true }); } };
}

const game = (page, line) => page.evaluate((l) => Module.console(l), line);
async function until(page, line) {
  for (let i = 0; i < 600; ++i) {
    if ((await game(page, line)) === "ok") return;
    await page.waitForTimeout(100);
  }
  throw new Error(`${line} never held`);
}

// "frame time p50 1.23 ms" and the like, from the engine's statistics report.
function frameTimes(report) {
  const grab = (name) => {
    const match = report.match(new RegExp(`${name}\\s+([\\d.]+)\\s*ms`));
    return match ? Number(match[1]) : NaN;
  };
  return { p50: grab("p50"), p99: grab("p99"), max: grab("max") };
}

const site = await serve(path.join(root, "build/web"));

// 1. Start: page load to the privacy notice's first frame, on a phone, three fresh profiles.
const starts = [];
for (let run = 0; run < 3; ++run) {
  const b = await browser({ width: 915, height: 412 }, true);
  await b.page.goto(site.url);
  await b.page.waitForFunction(() => window.deathmodeStarted, null, { timeout: 60000 });
  starts.push(await b.page.evaluate(() => window.deathmodeStarted));
  await b.close();
}

// 2. The browser in a Sand City level at 1280x720: the load's longest frame, then the play.
const b = await browser({ width: 1280, height: 720 }, false);
await b.page.goto(site.url);
await b.page.waitForFunction(() => window.deathmodeStarted, null, { timeout: 60000 });
// The menu's way in, so the level comes through the progress-bar load.
await game(b.page, "click-bound Loading.AcceptBtn");
await until(b.page, 'expect-scene "Main Menu"');
await game(b.page, "click-bound UiManager.Mode 1");
await until(b.page, "expect-int Mode 1");
await game(b.page, "click-bound UiManager.SandCityLevelBtn 0");
await until(b.page, "expect-active UiManager.GunselectionPanel true");
await b.page.evaluate(() => {
  window.frameGaps = [];
  let last = null;
  const tick = (now) => {
    if (last !== null) window.frameGaps.push(now - last);
    last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});
await game(b.page, "click-bound UiManager.SelectBtn");
await until(b.page, 'expect-scene "DeathMode 1"');
const loadGaps = await b.page.evaluate(() => window.frameGaps.splice(0));
await b.page.waitForTimeout(3000);
await game(b.page, "stats");
await b.page.evaluate(() => { window.frameGaps = []; });
await b.page.waitForTimeout(PLAY_SECONDS * 1000);
const webReport = await game(b.page, "stats");
const playGaps = await b.page.evaluate(() => window.frameGaps);
const heap = await b.page.evaluate(() => ({ peak: Module._deathmode_heap_peak(), memory: Module.HEAP8.length }));
await b.close();

// 3. The native --gles build on llvmpipe, in a 1280x720 window under Xvfb, the same level.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "deathmode-native-"));
const script = path.join(scratch, "level.txt");
fs.writeFileSync(script, ["set-int Privacy 1", "set-int Mode 1", "set-int Level 0", 'load-scene "DeathMode 1"',
                          "wait 3", "stats", `wait ${PLAY_SECONDS}`, "stats", ""].join("\n"));
// The statistics come on standard output; the log (a scene that failed to load) on standard error.
const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x720x24", native, "--gles", "--window", "1280x720",
                                   "--prefs", path.join(scratch, "prefs.sqlite"), "--script", script],
                      { encoding: "utf8" });
let nativeReport = run.stdout || "";
if (run.status !== 0 || /failed to load/.test(run.stderr || ""))
  nativeReport = `the native run did not play the level (is ${native} current?): ${run.stderr}\n` + nativeReport;
fs.rmSync(scratch, { recursive: true, force: true });
site.server.close();

const web = frameTimes(webReport);
const desk = frameTimes(nativeReport);
const sent = Object.entries(site.sent).sort();
console.log("download, gzip as served:");
for (const [file, bytes] of sent) console.log(`  ${file.padEnd(14)} ${(bytes / 1048576).toFixed(2)} MB`);
console.log(`  total          ${(sent.reduce((n, [, bytes]) => n + bytes, 0) / 1048576).toFixed(2)} MB`);
console.log(`start to the privacy notice: ${starts.map((s) => s.toFixed(0)).join(", ")} ms (median ${median(starts).toFixed(0)})`);
console.log(`loading the level (one step a frame: the build, then each system's preparation): frames of` +
            ` ${loadGaps.map((gap) => gap.toFixed(0)).join(", ")} ms`);
// The browser's engine hands its drawing to the GPU process, where SwiftShader draws it after
// the frame's own work; the time between presented frames is what a player sees. Native llvmpipe
// draws within the frame: its frame time is the comparable figure.
const presented = median(playGaps);
console.log(`frame time in the level, p50: browser ${presented.toFixed(1)} ms between presented frames` +
            ` (p99 ${percentile(playGaps, 0.99).toFixed(1)} ms; the engine's own work ${web.p50} ms),` +
            ` native --gles ${desk.p50} ms (p99 ${desk.p99} ms): ratio ${(presented / desk.p50).toFixed(2)}`);
console.log(`wasm heap in the mission: peak ${(heap.peak / 1048576).toFixed(1)} MB of ${(heap.memory / 1048576).toFixed(0)} MB reserved`);
console.log("\nbrowser statistics:\n" + webReport + "\nnative statistics:\n" + nativeReport.split("\n").filter((l) => /ms|frames|phase/.test(l)).join("\n"));
