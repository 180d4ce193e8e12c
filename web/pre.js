// Runs inside the program's module before main: the page's files and settings go into the
// program's file system and environment, where the program looks for them.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var files = Module['gasboxFiles'] || {};
  for (var path in files) FS.writeFile(path, files[path]);
  var env = Module['gasboxEnv'] || {};
  for (var name in env) ENV[name] = env[name];
});
