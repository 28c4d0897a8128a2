// The page's side of the game, run inside the module before start-up.
//
// Files: the shipped files arrive in /shipped (preloaded); the player's files
// (the settings written by Quit, skins added from disk) live in /persist,
// which is IndexedDB. Before start-up both are copied into /tivolux, the
// game's folder, the player's over the shipped ones. A file the game writes
// is copied back into /persist and saved at once.

const GameFolder = "/tivolux";
const SavedFolder = "/persist";

function isFolder(path) {
  return FS.isDir(FS.stat(path).mode);
}

function exists(path) {
  return FS.analyzePath(path).exists;
}

function entriesOf(folder) {
  return FS.readdir(folder).filter((name) => name !== "." && name !== "..");
}

// Names match without regard to case, so a file replaces its case twins.
function writeReplacing(folder, name, bytes) {
  for (const other of entriesOf(folder)) {
    if (other !== name && other.toLowerCase() === name.toLowerCase()) FS.unlink(folder + "/" + other);
  }
  FS.writeFile(folder + "/" + name, bytes);
}

function copyTree(from, to) {
  if (!exists(to)) FS.mkdir(to);
  for (const name of entriesOf(from)) {
    const source = from + "/" + name;
    if (isFolder(source)) copyTree(source, to + "/" + name);
    else writeReplacing(to, name, FS.readFile(source));
  }
}

let saving = Promise.resolve();

function saveToIndexedDb() {
  saving = saving.then(
    () =>
      new Promise((resolve) =>
        FS.syncfs(false, (error) => {
          if (error) console.warn("Tivolux: saving to IndexedDB failed", error);
          resolve();
        }),
      ),
  );
  return saving;
}

Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir(SavedFolder);
  FS.mount(IDBFS, {}, SavedFolder);
  addRunDependency("tivolux-saved-files");
  FS.syncfs(true, (error) => {
    if (error) console.warn("Tivolux: reading IndexedDB failed", error);
    removeRunDependency("tivolux-saved-files");
  });
});

// Runs when every file is in, right before start-up.
Module.onRuntimeInitialized = () => {
  copyTree("/shipped", GameFolder);
  copyTree(SavedFolder, GameFolder);
};

Module.tivoluxFileWritten = (path) => {
  if (!path.startsWith(GameFolder + "/")) return;
  const parts = path.slice(GameFolder.length + 1).split("/");
  let folder = SavedFolder;
  for (const part of parts.slice(0, -1)) {
    folder += "/" + part;
    if (!exists(folder)) FS.mkdir(folder);
  }
  writeReplacing(folder, parts[parts.length - 1], FS.readFile(path));
  saveToIndexedDb();
};

// A skin from the player's disk: its files (FILEb.bmp, FILEp.bmp, FILEf.bmp,
// FILE.txt), kept in IndexedDB. Skins are listed at start-up, so the page
// starts again to list it.
Module.tivoluxAddSkinFiles = async (files) => {
  const wanted = /^[^/\\]+(\.txt|[bpf]\.bmp)$/i;
  const chosen = Array.from(files).filter((file) => wanted.test(file.name));
  if (!chosen.some((file) => /\.txt$/i.test(file.name))) {
    Module.tivoluxShowMessage("A skin needs its description file (NAME.txt) and three bitmaps.");
    return false;
  }
  const folder = SavedFolder + "/Gfx";
  if (!exists(folder)) FS.mkdir(folder);
  for (const file of chosen) {
    writeReplacing(folder, file.name, new Uint8Array(await file.arrayBuffer()));
  }
  await saveToIndexedDb();
  return true;
};

Module.tivoluxSaved = () => saving;
