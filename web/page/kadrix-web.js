// The page of kadrix-web: signs in, shows KADRIX's 80 x 25 screen with
// xterm.js, sends the keys, sounds the bell, and offers the label runs
// printed in the browser.
(function () {
  'use strict';

  // The PC's 16 text colours, in the PC's order (black, blue, green, cyan,
  // red, magenta, brown, light grey, then the bright ones).
  var PC_COLOURS = [
    '#000000', '#0000AA', '#00AA00', '#00AAAA', '#AA0000', '#AA00AA', '#AA5500', '#AAAAAA',
    '#555555', '#5555FF', '#55FF55', '#55FFFF', '#FF5555', '#FF55FF', '#FFFF55', '#FFFFFF'
  ];
  // The terminal's colours 0 to 7 are black, red, green, yellow, blue,
  // magenta, cyan and white: the PC's with red and blue (and brown and cyan)
  // the other way round.
  var ANSI_NAMES = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
  var PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7];
  var FONT = '"DejaVu Sans Mono"';
  var BASE_FONT_PX = 16;
  // The standard beep: 800 Hz for 250 ms.
  var BELL_HZ = 800;
  var BELL_MS = 250;

  // Keys the browser would take for itself (help, find, reload, caret
  // browsing, its menus) that the programs need.
  function isProgramKey(ev) {
    if (/^F([1-9]|1[0-2])$/.test(ev.key)) {
      return true;
    }
    if (ev.altKey && !ev.ctrlKey && !ev.metaKey) {
      return true;
    }
    if (ev.ctrlKey && !ev.altKey && !ev.metaKey) {
      return true;
    }
    return ['Tab', 'Backspace', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
            'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Escape'].indexOf(ev.key) >= 0;
  }

  function theme() {
    var t = {
      background: PC_COLOURS[0],
      foreground: PC_COLOURS[7],
      cursor: PC_COLOURS[7],
      cursorAccent: PC_COLOURS[0]
    };
    ANSI_NAMES.forEach(function (name, i) {
      var bright = 'bright' + name.charAt(0).toUpperCase() + name.slice(1);
      t[name] = PC_COLOURS[PC_OF_ANSI[i]];
      t[bright] = PC_COLOURS[PC_OF_ANSI[i] + 8];
    });
    return t;
  }

  var audio = null;
  function beep() {
    if (!audio) {
      return;
    }
    var tone = audio.createOscillator();
    var gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = BELL_HZ;
    gain.gain.value = 0.1;
    tone.connect(gain);
    gain.connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + BELL_MS / 1000);
  }
  // Browsers let a page make sound only after the user did something.
  function wakeAudio() {
    if (!audio && window.AudioContext) {
      audio = new window.AudioContext();
    } else if (audio && audio.state === 'suspended') {
      audio.resume();
    }
  }

  var el = function (id) { return document.getElementById(id); };
  var term = null;
  var socket = null;
  var runs = [];
  var ended = false;

  function showNotice(text, again) {
    el('notice-text').textContent = text;
    el('notice-again').hidden = !again;
    el('notice').hidden = false;
  }

  var ENDINGS = {
    'ended': 'KADRIX has ended.',
    'idle': 'The session was idle too long and has ended; sign in again.',
    'taken-over': 'You signed in somewhere else: the session goes on there.',
    'signed-out': 'You have signed out.',
    'server-stopped': 'The server has stopped.',
    'failed': 'KADRIX could not be started; the server\'s log says why.',
    'closed': 'The connection has closed.'
  };

  // The screen as large as the window allows: the font size that fits, and
  // a scale for the rest. The screen stays 80 x 25 whatever the size.
  function fit() {
    if (!term) {
      return;
    }
    var screen = el('screen');
    screen.style.transform = 'none';
    var box = term.element.getBoundingClientRect();
    var scale = Math.min(window.innerWidth / box.width, window.innerHeight / box.height);
    var size = Math.max(6, Math.floor(term.getOption('fontSize') * scale));
    if (size !== term.getOption('fontSize')) {
      term.setOption('fontSize', size);
      box = term.element.getBoundingClientRect();
    }
    var rest = Math.min(window.innerWidth / box.width, window.innerHeight / box.height, 1.5);
    screen.style.transform = 'scale(' + rest + ')';
  }

  function showRuns() {
    if (runs.length === 0) {
      el('labels').hidden = true;
      return;
    }
    el('labels-name').textContent = runs[0] + (runs.length > 1 ? ' (and ' + (runs.length - 1) + ' more)' : '');
    el('labels').hidden = false;
  }

  function onNote(text) {
    var space = text.indexOf(' ');
    var word = space < 0 ? text : text.slice(0, space);
    var rest = space < 0 ? '' : text.slice(space + 1);
    if (word === 'user') {
      document.title = 'KADRIX - ' + rest;
    } else if (word === 'labels') {
      if (runs.indexOf(rest) < 0) {
        runs.push(rest);
      }
      showRuns();
    } else if (word === 'end') {
      ended = true;
      showNotice(ENDINGS[rest] || 'The session has ended.', rest === 'ended' || rest === 'closed');
    }
  }

  function connect() {
    ended = false;
    el('notice').hidden = true;
    term.reset();
    var decoder = new TextDecoder('utf-8');
    var scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    socket = new WebSocket(scheme + location.host + '/ws');
    socket.binaryType = 'arraybuffer';
    socket.onmessage = function (ev) {
      if (typeof ev.data === 'string') {
        onNote(ev.data);
      } else {
        term.write(decoder.decode(new Uint8Array(ev.data), {stream: true}));
      }
    };
    socket.onclose = function () {
      if (!ended) {
        ended = true;
        showNotice(ENDINGS.closed, true);
      }
    };
  }

  function startTerminal() {
    el('sign-in').hidden = true;
    el('screen-frame').hidden = false;
    var encoder = new TextEncoder();
    term = new window.Terminal({
      cols: 80,
      rows: 25,
      fontFamily: FONT,
      fontSize: BASE_FONT_PX,
      theme: theme(),
      bellStyle: 'none',
      scrollback: 0,
      cursorBlink: false,
      macOptionIsMeta: true,
      drawBoldTextInBrightColors: true
    });
    term.open(el('screen'));
    term.attachCustomKeyEventHandler(function (ev) {
      wakeAudio();
      if (isProgramKey(ev)) {
        ev.preventDefault();
      }
      return true;
    });
    term.on('data', function (data) {
      if (socket && socket.readyState === WebSocket.OPEN) {
        socket.send(encoder.encode(data));
      }
    });
    term.on('bell', beep);
    // The screen's 25 rows as text, read from xterm.js's buffer: for a test
    // that drives the page, and for whoever looks at it in the console.
    window.kadrixScreen = function () {
      var buffer = term._core.buffer;
      var rows = [];
      for (var row = 0; row < 25; row++) {
        rows.push(buffer.translateBufferLineToString(buffer.ydisp + row, false));
      }
      return rows;
    };
    window.addEventListener('resize', fit);
    fit();
    term.focus();
    document.addEventListener('mousedown', function () {
      wakeAudio();
      setTimeout(function () { term.focus(); }, 0);
    });
    connect();
  }

  function signIn(ev) {
    ev.preventDefault();
    wakeAudio();
    var message = el('sign-in-message');
    message.textContent = '';
    fetch('/sign-in', {
      method: 'POST',
      credentials: 'same-origin',
      body: new URLSearchParams(new FormData(el('sign-in')))
    }).then(function (answer) {
      if (answer.status === 204) {
        startTerminal();
      } else if (answer.status === 429) {
        message.textContent = 'Too many failed sign-ins: wait a while, then try again.';
      } else {
        message.textContent = 'Wrong name or password.';
      }
    }, function () {
      message.textContent = 'The server does not answer.';
    });
  }

  function start() {
    el('sign-in').addEventListener('submit', signIn);
    el('notice-again').addEventListener('click', function () {
      if (term) {
        connect();
        term.focus();
      }
    });
    el('labels-open').addEventListener('click', function () {
      if (runs.length > 0) {
        window.open('/labels/' + encodeURIComponent(runs[0]), '_blank', 'noopener');
      }
    });
    el('labels-printed').addEventListener('click', function () {
      if (runs.length > 0 && socket && socket.readyState === WebSocket.OPEN) {
        socket.send('printed ' + runs.shift());
      }
      showRuns();
      if (term) {
        term.focus();
      }
    });
    fetch('/session', {credentials: 'same-origin'}).then(function (answer) {
      if (answer.status === 200) {
        startTerminal();
      } else {
        el('sign-in').hidden = false;
        el('sign-in').querySelector('input').focus();
      }
    });
  }

  // The screen is measured in its font, so the font comes first.
  document.fonts.load(BASE_FONT_PX + 'px ' + FONT).then(start, start);
})();
