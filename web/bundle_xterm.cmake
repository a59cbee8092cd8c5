# Makes the page's xterm.js from Debian's node-xterm, which ships xterm.js as
# CommonJS modules and no file a browser loads: each module's text goes
# unchanged into a function that a loader of a few lines calls as Node would
# (module, exports, require), and the Terminal class is set on window.
# cmake -DXTERM_DIR=/usr/share/nodejs/xterm -DOUTPUT=.../xterm.js -P bundle_xterm.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${XTERM_DIR}/package.json" package)
string(REGEX MATCH "\"version\": *\"([0-9.]+)\"" _ "${package}")
set(version "${CMAKE_MATCH_1}")
file(GLOB_RECURSE modules RELATIVE "${XTERM_DIR}/lib" "${XTERM_DIR}/lib/*.js")
list(FILTER modules EXCLUDE REGEX "\\.test\\.js$")
list(SORT modules)

set(text "// xterm.js ${version}, Debian's node-xterm: its modules unchanged, each in a function\n")
string(APPEND text "// the loader at the end calls as Node would. Made by web/bundle_xterm.cmake.\n")
string(APPEND text "// Copyright 2014-2016 SourceLair Private Company, 2012-2013 Christopher Jeffrey;\n")
string(APPEND text "// the Expat (MIT) licence, in the copyright file of the package.\n")
string(APPEND text "(function () {\n'use strict';\nvar bodies = {};\nvar loaded = {};\n")
foreach(module IN LISTS modules)
  string(REGEX REPLACE "\\.js$" "" id "${module}")
  file(READ "${XTERM_DIR}/lib/${module}" body)
  string(APPEND text "bodies['${id}'] = function (module, exports, require) {\n${body}\n};\n")
endforeach()
string(APPEND text [=[
function resolve(from, path) {
    var steps = from.split('/');
    steps.pop();
    path.split('/').forEach(function (step) {
        if (step === '..') {
            steps.pop();
        } else if (step !== '.') {
            steps.push(step);
        }
    });
    return steps.join('/');
}
function load(id) {
    if (!(id in bodies)) {
        throw new Error('xterm.js: no module ' + id);
    }
    if (!(id in loaded)) {
        var module = {exports: {}};
        loaded[id] = module;
        bodies[id].call(module.exports, module, module.exports, function (path) {
            return load(resolve(id, path));
        });
    }
    return loaded[id].exports;
}
window.Terminal = load('public/Terminal').Terminal;
})();
]=])
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
