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
  if (Module.tivoluxSkinsListed) Module.tivoluxSkinsListed(Module.tivoluxAddedSkins().length);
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

// Skins from the player's disk: a skin is its four files (NAME.txt,
// NAMEb.bmp, NAMEp.bmp, NAMEf.bmp), kept in IndexedDB. Each skin is checked
// as the skin checker does before it is kept, so one that would not load is
// refused with the reason, naming the file. Skins are listed at start-up, so
// the page starts again to list a new one.
const AddedSkinsFolder = SavedFolder + "/Gfx";
const IntakeFolder = "/skin-intake";
const MaxSkinFileBytes = 1024 * 1024;
const SkinFileName = /^(.+?)(\.txt|[bpf]\.bmp)$/i;

function skinStem(name) {
  const match = SkinFileName.exec(name);
  if (!match) return null;
  return match[2].toLowerCase() === ".txt" ? name.slice(0, -4) : name.slice(0, -5);
}

function removeTree(path) {
  if (!exists(path)) return;
  if (isFolder(path)) {
    for (const name of entriesOf(path)) removeTree(path + "/" + name);
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

// The checker's problems for the files of one skin, or "" when it would load.
function checkSkin(files) {
  removeTree(IntakeFolder);
  FS.mkdir(IntakeFolder);
  for (const file of files) FS.writeFile(IntakeFolder + "/" + file.name, file.bytes);
  const problems = UTF8ToString(Module._tivoluxCheckSkinIntake());
  removeTree(IntakeFolder);
  return problems.split(IntakeFolder + "/").join("").trim();
}

// (The build's JavaScript minifier mangles destructuring in loops: none here.)

// Sorts the chosen files into skins by their descriptions; what belongs to
// none, or is too large to be a skin's, is refused by name.
function sortChosenFiles(files) {
  const skins = new Map();
  const refused = [];
  for (const file of files) {
    if (!skinStem(file.name))
      refused.push(`${file.name} is not a skin file (NAME.txt, NAMEb.bmp, NAMEp.bmp, NAMEf.bmp).`);
    else if (file.size > MaxSkinFileBytes)
      refused.push(`${file.name} is too large for a skin file (at most 1 MB).`);
    else if (/\.txt$/i.test(file.name)) skins.set(skinStem(file.name).toLowerCase(), [file]);
  }
  for (const file of files) {
    const stem = skinStem(file.name);
    if (!stem || /\.txt$/i.test(file.name) || file.size > MaxSkinFileBytes) continue;
    const skin = skins.get(stem.toLowerCase());
    if (skin) skin.push(file);
    else refused.push(`${file.name} belongs to no skin description chosen with it (${stem}.txt).`);
  }
  return { skins: Array.from(skins.values()), refused };
}

// Keeps every chosen skin that would load; true when one was kept. A message
// names each file refused and why.
Module.tivoluxAddSkinFiles = async (files) => {
  const sorted = sortChosenFiles(Array.from(files));
  const refused = sorted.refused;
  if (sorted.skins.length === 0 && refused.length === 0) return false;
  let added = 0;
  for (const skin of sorted.skins) {
    const contents = [];
    for (const file of skin) contents.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    const problems = checkSkin(contents);
    if (problems) {
      refused.push(`${skin[0].name} was not added: ${problems}`);
      continue;
    }
    if (!exists(AddedSkinsFolder)) FS.mkdir(AddedSkinsFolder);
    for (const file of contents) writeReplacing(AddedSkinsFolder, file.name, file.bytes);
    added++;
  }
  if (added) await saveToIndexedDb();
  if (refused.length) Module.tivoluxShowMessage(refused.join("\n"));
  return added > 0;
};

// The added skins as the page lists them: each description with the files
// of its name, and files that belong to no description on their own.
Module.tivoluxAddedSkins = () => {
  if (!exists(AddedSkinsFolder)) return [];
  const names = entriesOf(AddedSkinsFolder).sort();
  const skins = new Map();
  for (const name of names) {
    const stem = skinStem(name) || name;
    const key = stem.toLowerCase();
    if (!skins.has(key)) skins.set(key, { stem, title: "", files: [] });
    const skin = skins.get(key);
    const path = AddedSkinsFolder + "/" + name;
    skin.files.push({ name, bytes: FS.stat(path).size });
    if (/\.txt$/i.test(name)) {
      const firstLine = new TextDecoder("windows-1252")
        .decode(FS.readFile(path).subarray(0, 200))
        .split(/\r?\n/)[0];
      skin.title = firstLine;
    }
  }
  return Array.from(skins.values());
};

Module.tivoluxRemoveAddedSkin = async (fileNames) => {
  for (const name of fileNames) {
    for (const folder of [AddedSkinsFolder, GameFolder + "/Gfx"]) {
      if (exists(folder + "/" + name)) FS.unlink(folder + "/" + name);
    }
  }
  await saveToIndexedDb();
};

// Keys that the page's own controls hold, by the keyboard's key codes.
Module.tivoluxControlKeys = { held: new Uint8Array(256), tapped: new Uint8Array(256) };

Module.tivoluxSaved = () => saving;
