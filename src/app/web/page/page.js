// The page around the game: checks that the browser can run it, downloads the program and the
// assets with a progress bar, keeps the save in the browser's storage, starts sound, full screen
// and landscape at the first tap, and says on the page what went wrong when something did.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const SAVE_FOLDER = "/save";

  // --- What the page shows besides the game ---------------------------------------------------

  function showMessage(text) {
    $("loader").classList.add("hidden");
    $("message-text").textContent = text;
    $("message").hidden = false;
  }
  $("reload").addEventListener("click", () => location.reload());

  let noticeTimer = 0;
  function showNotice(text, seconds) {
    const notice = $("notice");
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, seconds * 1000);
  }

  function setProgress(fraction, text) {
    $("bar").style.width = `${Math.round(Math.min(1, fraction) * 100)}%`;
    if (text) $("status").textContent = text;
  }

  // --- The save, in the browser's storage ------------------------------------------------------

  // Said once: the game still plays, from memory, and the player knows it will not be kept.
  let storageFailed = false;
  function storageFailure(error) {
    if (storageFailed) return;
    storageFailed = true;
    console.warn("the save cannot be kept in this browser's storage:", (error && error.message) || error);
    showNotice("Progress cannot be kept in this browser (private browsing, or no storage left): " +
               "it lasts until this page is closed.", 8);
  }

  let storing = false;
  let storeAgain = false;
  function storeSaves() {
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) storageFailure(error);
      if (storeAgain) {
        storeAgain = false;
        storeSaves();
      }
    });
  }

  function loadSaves() {
    FS.mkdir(SAVE_FOLDER);
    FS.mount(IDBFS, {}, SAVE_FOLDER);
    Module.addRunDependency("saves");
    FS.syncfs(true, (error) => {
      if (error) storageFailure(error);
      Module.removeRunDependency("saves");
    });
  }

  // --- The phone's shape -------------------------------------------------------------------------

  let insets = [0, 0, 0, 0];
  function readInsets() {
    const style = getComputedStyle($("safe-area"));
    insets = [style.paddingLeft, style.paddingTop, style.paddingRight, style.paddingBottom].map((v) => parseFloat(v) || 0);
  }
  // Turning the phone moves the cut-outs; the probe's size changes whenever their sum does.
  window.addEventListener("resize", readInsets);
  window.addEventListener("orientationchange", readInsets);
  new ResizeObserver(readInsets).observe($("safe-area"), { box: "border-box" });
  readInsets();

  // --- The first tap: sound, full screen, landscape ---------------------------------------------

  let gestured = false;
  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }
  function firstGesture(event) {
    if (gestured) return;
    gestured = true;
    const audio = audioContext();
    if (audio && audio.state !== "running") audio.resume();
    const touch = event.type === "touchend" || event.pointerType === "touch" || matchMedia("(pointer: coarse)").matches;
    const root = document.documentElement;
    if (touch && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});  // a browser that allows neither plays as it is
    }
  }
  for (const type of ["touchend", "pointerup", "keydown"]) window.addEventListener(type, firstGesture, true);

  // A hidden page is paused: no frames come, and no sound either.
  document.addEventListener("visibilitychange", () => {
    const audio = audioContext();
    if (!audio || !gestured) return;
    if (document.visibilityState === "hidden") audio.suspend();
    else audio.resume();
  });

  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    if (Module._window_page_hidden) Module._window_page_hidden();  // stores the save
    showMessage("The browser took the game's graphics away (the device may be short of memory). " +
                "Your progress is kept: reload the page to go on.");
  });

  // --- Starting --------------------------------------------------------------------------------

  function hasWebGL2() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch (e) {
      return false;
    }
  }

  // The file's bytes, counting them as they arrive; an error names the file and what broke.
  async function download(name, size, counted) {
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw new Error(`${name} could not be fetched (${e.message})`);
    }
    if (!response.ok) throw new Error(`${name}: the server answered ${response.status} ${response.statusText}`);
    const bytes = new Uint8Array(size);
    const reader = response.body.getReader();
    let received = 0;
    for (;;) {
      let chunk;
      try {
        chunk = await reader.read();
      } catch (e) {
        throw new Error(`the download of ${name} broke off after ${received} of ${size} bytes (${e.message})`);
      }
      if (chunk.done) break;
      if (received + chunk.value.length > size) throw new Error(`${name} is larger than this page expects: reload it`);
      bytes.set(chunk.value, received);
      received += chunk.value.length;
      counted(chunk.value.length);
    }
    if (received !== size) throw new Error(`the download of ${name} broke off after ${received} of ${size} bytes`);
    return bytes;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.body.appendChild(script);
    });
  }

  async function start() {
    if (!hasWebGL2()) {
      showMessage("This browser cannot draw the game: it has no WebGL 2. A current Chrome, Firefox or Safari " +
                  "plays it; check that hardware acceleration is on.");
      return;
    }
    let files;
    try {
      const response = await fetch("files.json", { cache: "no-cache" });
      if (!response.ok) throw new Error(`files.json: the server answered ${response.status}`);
      files = await response.json();
    } catch (e) {
      showMessage(`The game could not be downloaded: ${e.message}. Check the connection and reload.`);
      return;
    }
    const total = files["game.wasm"] + files["game.data"];
    let received = 0;
    const counted = (n) => {
      received += n;
      setProgress(0.95 * received / total, `Downloading… ${(received / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB`);
    };
    let wasm, data;
    try {
      [wasm, data] = await Promise.all([download("game.wasm", files["game.wasm"], counted),
                                        download("game.data", files["game.data"], counted)]);
    } catch (e) {
      showMessage(`The game could not be downloaded: ${e.message}. Check the connection and reload.`);
      return;
    }
    setProgress(0.97, "Starting…");
    window.Module = {
      canvas,
      // WebGL 2 is OpenGL ES 3.0.
      arguments: ["--gles", "--prefs", `${SAVE_FOLDER}/prefs.sqlite`, "--assets", "/assets"],
      wasmBinary: wasm,
      getPreloadedPackage: () => data.buffer,
      preRun: [loadSaves],
      print: (line) => console.log(line),
      printErr: (line) => console.warn(line),
      onAbort: (what) => showMessage(`The game stopped (${what}). Your progress up to the last save is kept: reload the page.`),
      // Called by the game:
      safeAreaInsets: () => insets,
      storeSaves,
      showMessage,
      firstFrameShown: () => {
        setProgress(1);
        $("loader").classList.add("hidden");
        window.deathmodeStarted = performance.now();
      },
      // The debug console's commands, for the browser tests and for tuning on a phone.
      console: (line) => Module.ccall("deathmode_console", "string", ["string"], [line]),
    };
    try {
      await loadScript("game-data.js");
      await loadScript("game.js");
    } catch (e) {
      showMessage(`The game could not be downloaded: ${e.message}. Check the connection and reload.`);
    }
  }

  start();
})();
