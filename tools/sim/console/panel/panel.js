// The console's web panel: draws what the simulated console shows and hands the operator's
// pointer, touch and keyboard actions to it over the panel's WebSocket.
'use strict';

(() => {
  const kBlinkStepMs = 125;       // the console plays a 16-step rhythm in 2 s
  const kChaserStepMs = 30;
  const kCoderDetentPx = 12;      // pointer travel per coder detent
  const kCoderGestureMs = 400;    // a pause this long starts a new coder movement
  const kTBarMax = 1024;
  const kReconnectMs = 1000;

  const token = new URLSearchParams(location.search).get('token') || '';
  let socket = null;
  let layout = null;
  const state = {};
  const keyElements = [];
  const sectionLights = [];
  let litShown = [];              // per key: the lamp colour currently drawn, for cheap redraws

  // ---- connection ----------------------------------------------------------------------

  function send(action) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(action));
  }

  function setConnection(text, bad) {
    const element = document.getElementById('connection');
    element.textContent = text;
    element.classList.toggle('bad', !!bad);
  }

  function connect() {
    socket = new WebSocket(`ws://${location.host}/ws?token=${encodeURIComponent(token)}`);
    socket.onopen = () => setConnection('connected');
    socket.onmessage = (event) => {
      let message;
      try { message = JSON.parse(event.data); } catch (e) { return; }
      if (message.type === 'layout') build(message);
      else if (message.type === 'picture' || message.type === 'changes') apply(message.state);
      else if (message.type === 'error') document.getElementById('message').textContent = message.text;
    };
    socket.onclose = (event) => {
      forgetHeld();
      setConnection(event.code === 1008 ? `refused: ${event.reason}` : 'disconnected, retrying', true);
      if (event.code !== 1008) setTimeout(connect, kReconnectMs);
    };
  }

  // ---- building the panel from the layout ------------------------------------------------

  function build(message) {
    if (layout) return;  // a reconnection: the panel is already built
    layout = message;
    const sections = document.getElementById('sections');
    const keyLists = [];
    message.sections.forEach((name, index) => {
      const section = document.createElement('section');
      section.className = 'section';
      section.id = `section-${index}`;
      section.setAttribute('aria-label', name);
      const title = document.createElement('h2');
      const light = document.createElement('span');
      light.className = 'section-light';
      light.setAttribute('data-section', index);
      sectionLights[index] = light;
      title.append(light, name);
      const keys = document.createElement('div');
      keys.className = 'keys';
      section.append(title, keys);
      keyLists[index] = keys;
      sections.append(section);
    });
    for (const key of message.keys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'key';
      button.textContent = key.label;
      button.title = key.name;
      button.setAttribute('aria-label', key.name.replace(/^kk/, ''));
      button.setAttribute('aria-pressed', 'false');
      button.dataset.key = key.n;
      button.dataset.name = key.name;
      keyElements[key.n] = button;
      keyLists[key.section].append(button);
      bindKey(button, key.n);
    }
    litShown = new Array(message.keys.length).fill('');
    buildCoders(message.coders);
    requestAnimationFrame(animate);
  }

  // ---- applying the console's state -------------------------------------------------------

  function hex4(value) { return value.toString(16).toUpperCase().padStart(4, '0'); }

  function apply(changes) {
    Object.assign(state, changes);
    if (!layout) return;
    for (const name of Object.keys(changes)) {
      if (name[0] === 'k' && /^k\d+$/.test(name)) {
        const key = Number(name.slice(1));
        const [red, green] = changes[name];
        const element = keyElements[key];
        if (!element) continue;
        element.dataset.red = hex4(red);
        element.dataset.green = hex4(green);
        element.dataset.lit = red && green ? 'both' : red ? 'red' : green ? 'green' : 'off';
      }
    }
    if ('held' in changes) {
      const held = new Set(changes.held);
      keyElements.forEach((element, key) => {
        element.classList.toggle('held', held.has(key));
        element.setAttribute('aria-pressed', held.has(key) ? 'true' : 'false');
      });
    }
    if ('tbar' in changes && !tbarDragging) drawTBar(changes.tbar);
    if ('joystick' in changes || 'joystickButton' in changes) drawJoystick();
    for (let index = 0; index < 3; ++index) if (`lcd${index}` in changes) drawLcd(index);
    if ('link' in changes) {
      const link = document.getElementById('link');
      link.textContent = changes.link ? 'console link open' : 'waiting for the console program';
      link.classList.toggle('bad', !changes.link);
    }
    lightsDirty = true;
  }

  // The lamps play their rhythms: redraw when a lamp's on/off step changes.
  let lightsDirty = true;
  let lastStep = -1;
  function animate(now) {
    const chaser = state.chaser && state.chaser.running;
    const step = Math.floor(now / (chaser ? kChaserStepMs : kBlinkStepMs));
    if (step !== lastStep || lightsDirty) {
      lastStep = step;
      lightsDirty = false;
      drawLights(step % 16, chaser ? step % keyElements.length : -1);
    }
    requestAnimationFrame(animate);
  }

  function level(channel) {
    const intensity = state.intensity || [7, 7, 7, 7];
    return Math.max(0, Math.min(1, intensity[channel] / 7));
  }

  function drawLights(bit, chaserKey) {
    const mask = 0x8000 >> bit;
    const red = level(1), green = level(2);
    keyElements.forEach((element, key) => {
      const light = state[`k${key}`] || [0, 0];
      let redOn = (light[0] & mask) !== 0;
      let greenOn = (light[1] & mask) !== 0;
      if (chaserKey >= 0) {
        const distance = (chaserKey - key + keyElements.length) % keyElements.length;
        redOn = greenOn = distance < 3;
      }
      const shown = `${redOn ? red : 0}/${greenOn ? green : 0}`;
      if (shown === litShown[key]) return;
      litShown[key] = shown;
      element.classList.toggle('lamp', redOn || greenOn);
      element.style.setProperty('--red', redOn ? red : 0);
      element.style.setProperty('--green', greenOn ? green : 0);
    });
    sectionLights.forEach((element, section) => {
      const rythm = state[`s${section}`] || 0;
      element.classList.toggle('on', (rythm & mask) !== 0);
      element.dataset.rythm = hex4(rythm);
    });
  }

  // ---- LCDs --------------------------------------------------------------------------------

  function drawLcd(index) {
    const lcd = state[`lcd${index}`];
    const canvas = document.getElementById(`lcd${index}`);
    const context = canvas.getContext('2d');
    const width = canvas.width, height = canvas.height;
    const image = context.createImageData(width, height);
    const dark = [20, 30, 40], light = [150, 200, 255];
    const pixels = new Uint8Array(width * height);  // 1 = dark pixel
    // Stored bitmap: column by column, 8 rows per byte, top row in the high bit, 1 = black.
    if (lcd.bitmap) {
      const pages = height / 8;
      for (let i = 0; i * 2 < lcd.bitmap.length; ++i) {
        const byte = parseInt(lcd.bitmap.substr(i * 2, 2), 16);
        const column = Math.floor(i / pages), page = i % pages;
        if (column >= width) break;
        for (let bit = 0; bit < 8; ++bit)
          if (byte & (0x80 >> bit)) pixels[(page * 8 + bit) * width + column] = 1;
      }
    }
    if (lcd.text) drawText(pixels, width, height, lcd.text, lcd.x, lcd.y);
    if (lcd.bargraphType === 1) pixels.fill(1);
    else if (lcd.bargraphType === 0 || lcd.bargraphType === 2) {
      const filled = lcd.bargraphType === 0 ? Math.round((width - 4) * Math.max(0, lcd.bargraphValue) / 100) : 0;
      for (let y = height - 12; y < height - 2; ++y)
        for (let x = 2; x < width - 2; ++x) {
          const edge = y === height - 12 || y === height - 3 || x === 2 || x === width - 3;
          if (edge || x - 2 < filled || (lcd.bargraphType === 2 && (x + y) % 4 === 0)) pixels[y * width + x] = 1;
        }
    }
    for (let i = 0; i < pixels.length; ++i) {
      const colour = pixels[i] ? dark : light;
      image.data.set([colour[0], colour[1], colour[2], 255], i * 4);
    }
    context.putImageData(image, 0, 0);
    canvas.dataset.text = lcd.text;
    canvas.dataset.bargraph = lcd.bargraphType >= 0 ? `${lcd.bargraphType}:${lcd.bargraphValue}` : '';
  }

  // Text in the LCD's own pixels: drawn with the page's monospace font, then cut to on/off.
  const textCanvas = document.createElement('canvas');
  function drawText(pixels, width, height, text, x, y) {
    textCanvas.width = width;
    textCanvas.height = height;
    const context = textCanvas.getContext('2d');
    context.clearRect(0, 0, width, height);
    context.font = '8px monospace';
    context.textBaseline = 'top';
    context.fillStyle = '#000';
    context.fillText(text, x, y);
    const data = context.getImageData(0, 0, width, height).data;
    for (let i = 0; i < pixels.length; ++i) if (data[i * 4 + 3] > 110) pixels[i] = 1;
  }

  // ---- keys --------------------------------------------------------------------------------

  // Each pointer holds the key it went down on until it comes up (chords: several pointers).
  const pointerKeys = new Map();
  const keyboardKeys = new Set();

  function bindKey(element, key) {
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      element.setPointerCapture(event.pointerId);
      pointerKeys.set(event.pointerId, key);
      send({t: 'key', key, down: true});
    });
    const up = (event) => {
      if (pointerKeys.get(event.pointerId) !== key) return;
      pointerKeys.delete(event.pointerId);
      send({t: 'key', key, down: false});
    };
    element.addEventListener('pointerup', up);
    element.addEventListener('pointercancel', up);
    element.addEventListener('lostpointercapture', up);
    element.addEventListener('keydown', (event) => {
      if ((event.key !== ' ' && event.key !== 'Enter') || event.repeat) return;
      event.preventDefault();
      keyboardKeys.add(key);
      send({t: 'key', key, down: true});
    });
    element.addEventListener('keyup', (event) => {
      if ((event.key !== ' ' && event.key !== 'Enter') || !keyboardKeys.has(key)) return;
      event.preventDefault();
      keyboardKeys.delete(key);
      send({t: 'key', key, down: false});
    });
    element.addEventListener('blur', () => {
      if (keyboardKeys.delete(key)) send({t: 'key', key, down: false});
    });
    element.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // The page going away or out of sight lets go of everything it holds.
  function forgetHeld() {
    pointerKeys.clear();
    keyboardKeys.clear();
  }
  function releaseAll() {
    forgetHeld();
    send({t: 'release'});
    springJoystickBack();
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) releaseAll(); });
  window.addEventListener('pagehide', releaseAll);
  window.addEventListener('blur', releaseAll);

  // ---- T-bar -------------------------------------------------------------------------------

  let tbarDragging = false;
  let tbarPending = null;
  function drawTBar(position) {
    const fader = document.getElementById('tbar');
    const handle = fader.firstElementChild;
    const travel = fader.clientHeight - handle.offsetHeight;
    // A control script may report positions past the console's travel: draw them at the end.
    handle.style.bottom = `${(travel * Math.min(position, kTBarMax)) / kTBarMax}px`;
    fader.setAttribute('aria-valuenow', position);
    document.getElementById('tbar-value').textContent = position;
  }
  // One T-bar position per displayed frame, however fast the pointer moves.
  function moveTBar(position) {
    position = Math.max(0, Math.min(kTBarMax, Math.round(position)));
    drawTBar(position);
    if (tbarPending === null) requestAnimationFrame(() => { send({t: 'tbar', pos: tbarPending}); tbarPending = null; });
    tbarPending = position;
  }
  function bindTBar() {
    const fader = document.getElementById('tbar');
    const fromPointer = (event) => {
      const box = fader.getBoundingClientRect();
      const handle = fader.firstElementChild.offsetHeight;
      return ((box.bottom - handle / 2 - event.clientY) / (box.height - handle)) * kTBarMax;
    };
    fader.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      fader.setPointerCapture(event.pointerId);
      fader.focus();
      tbarDragging = true;
      moveTBar(fromPointer(event));
    });
    fader.addEventListener('pointermove', (event) => { if (tbarDragging) moveTBar(fromPointer(event)); });
    const end = () => { tbarDragging = false; };
    fader.addEventListener('pointerup', end);
    fader.addEventListener('pointercancel', end);
    fader.addEventListener('keydown', (event) => {
      const now = Number(fader.getAttribute('aria-valuenow'));
      const moves = {ArrowUp: 32, ArrowRight: 32, ArrowDown: -32, ArrowLeft: -32, PageUp: 256, PageDown: -256};
      if (event.key in moves) moveTBar(now + moves[event.key]);
      else if (event.key === 'Home') moveTBar(0);
      else if (event.key === 'End') moveTBar(kTBarMax);
      else return;
      event.preventDefault();
    });
  }

  // ---- joystick ----------------------------------------------------------------------------

  let joystickPointer = null;
  let twistPointer = null;
  const axisSent = [128, 128, 128];
  function rest() { return layout ? layout.joystickRest : 128; }
  function moveAxis(axis, position) {
    position = Math.max(0, Math.min(255, Math.round(position)));
    if (axisSent[axis] === position) return;
    axisSent[axis] = position;
    send({t: 'axis', axis, pos: position});
  }
  function springJoystickBack() {
    joystickPointer = null;
    twistPointer = null;
    for (let axis = 0; axis < 3; ++axis) moveAxis(axis, rest());
  }
  function drawJoystick() {
    const [x, y, z] = state.joystick || [128, 128, 128];
    const puck = document.querySelector('#joystick .puck');
    puck.style.left = `${(x / 255) * 100}%`;
    puck.style.top = `${100 - (y / 255) * 100}%`;
    document.querySelector('#joystick-z .twist-handle').style.left = `${(z / 255) * 100}%`;
    document.getElementById('joystick-z').setAttribute('aria-valuenow', z);
    document.getElementById('joystick-button').classList.toggle('held', !!state.joystickButton);
    document.getElementById('joystick-value').textContent = `${x} ${y} ${z}`;
  }
  function bindJoystick() {
    const pad = document.getElementById('joystick');
    const padMove = (event) => {
      const box = pad.getBoundingClientRect();
      moveAxis(0, ((event.clientX - box.left) / box.width) * 255);
      moveAxis(1, (1 - (event.clientY - box.top) / box.height) * 255);
    };
    pad.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      pad.setPointerCapture(event.pointerId);
      pad.focus();
      joystickPointer = event.pointerId;
      padMove(event);
    });
    pad.addEventListener('pointermove', (event) => { if (event.pointerId === joystickPointer) padMove(event); });
    const padEnd = (event) => {
      if (event.pointerId !== joystickPointer) return;
      joystickPointer = null;
      moveAxis(0, rest());
      moveAxis(1, rest());
    };
    pad.addEventListener('pointerup', padEnd);
    pad.addEventListener('pointercancel', padEnd);
    // Keyboard: an arrow holds the stick over to that side; letting go springs it back.
    const arrows = {ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowDown: [1, -1], ArrowUp: [1, 1]};
    pad.addEventListener('keydown', (event) => {
      const arrow = arrows[event.key];
      if (!arrow) return;
      event.preventDefault();
      moveAxis(arrow[0], rest() + arrow[1] * 96);
    });
    pad.addEventListener('keyup', (event) => {
      const arrow = arrows[event.key];
      if (!arrow) return;
      event.preventDefault();
      moveAxis(arrow[0], rest());
    });

    const twist = document.getElementById('joystick-z');
    const twistMove = (event) => {
      const box = twist.getBoundingClientRect();
      moveAxis(2, ((event.clientX - box.left) / box.width) * 255);
    };
    twist.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      twist.setPointerCapture(event.pointerId);
      twist.focus();
      twistPointer = event.pointerId;
      twistMove(event);
    });
    twist.addEventListener('pointermove', (event) => { if (event.pointerId === twistPointer) twistMove(event); });
    const twistEnd = (event) => {
      if (event.pointerId !== twistPointer) return;
      twistPointer = null;
      moveAxis(2, rest());
    };
    twist.addEventListener('pointerup', twistEnd);
    twist.addEventListener('pointercancel', twistEnd);
    twist.addEventListener('keydown', (event) => {
      const side = {ArrowLeft: -1, ArrowRight: 1}[event.key];
      if (!side) return;
      event.preventDefault();
      moveAxis(2, rest() + side * 96);
    });
    twist.addEventListener('keyup', (event) => {
      if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
      event.preventDefault();
      moveAxis(2, rest());
    });

    const button = document.getElementById('joystick-button');
    let buttonPointer = null;
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      buttonPointer = event.pointerId;
      send({t: 'button', down: true});
    });
    const buttonUp = (event) => {
      if (event.pointerId !== buttonPointer) return;
      buttonPointer = null;
      send({t: 'button', down: false});
    };
    button.addEventListener('pointerup', buttonUp);
    button.addEventListener('pointercancel', buttonUp);
    button.addEventListener('keydown', (event) => {
      if ((event.key === ' ' || event.key === 'Enter') && !event.repeat) { event.preventDefault(); send({t: 'button', down: true}); }
    });
    button.addEventListener('keyup', (event) => {
      if (event.key === ' ' || event.key === 'Enter') { event.preventDefault(); send({t: 'button', down: false}); }
    });
  }

  // ---- coders ------------------------------------------------------------------------------

  function buildCoders(count) {
    const coders = document.getElementById('coders');
    for (let coder = 0; coder < count; ++coder) {
      const wrap = document.createElement('div');
      const knob = document.createElement('div');
      knob.className = 'knob';
      knob.tabIndex = 0;
      knob.setAttribute('role', 'slider');
      knob.setAttribute('aria-label', `Coder ${coder + 1} (arrow keys turn it)`);
      knob.dataset.coder = coder;
      const label = document.createElement('div');
      label.className = 'knob-label';
      label.textContent = `${coder + 1}`;
      wrap.append(knob, label);
      coders.append(wrap);
      bindCoder(knob, coder);
    }
  }

  function bindCoder(knob, coder) {
    let angle = 0;
    let lastStepAt = -Infinity;
    let dragStart = null;
    let startNext = false;
    const turn = (steps, start) => {
      if (!steps) return;
      const now = performance.now();
      start = start || now - lastStepAt > kCoderGestureMs;
      lastStepAt = now;
      angle += steps * 15;
      knob.style.setProperty('--angle', `${angle}deg`);
      send({t: 'coder', coder, steps, start});
    };
    knob.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      knob.setPointerCapture(event.pointerId);
      knob.focus();
      dragStart = {id: event.pointerId, y: event.clientY, x: event.clientX};
      startNext = true;
    });
    knob.addEventListener('pointermove', (event) => {
      if (!dragStart || event.pointerId !== dragStart.id) return;
      // Up or right turns clockwise: one detent per kCoderDetentPx of travel.
      const travel = (dragStart.y - event.clientY) + (event.clientX - dragStart.x);
      const steps = Math.trunc(travel / kCoderDetentPx);
      if (!steps) return;
      dragStart.y -= steps * kCoderDetentPx / 2;
      dragStart.x += steps * kCoderDetentPx / 2;
      turn(steps, startNext);
      startNext = false;
    });
    const end = () => { dragStart = null; };
    knob.addEventListener('pointerup', end);
    knob.addEventListener('pointercancel', end);
    knob.addEventListener('wheel', (event) => {
      event.preventDefault();
      turn(event.deltaY < 0 ? 1 : event.deltaY > 0 ? -1 : 0, false);
    }, {passive: false});
    knob.addEventListener('keydown', (event) => {
      const steps = {ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1}[event.key];
      if (!steps) return;
      event.preventDefault();
      turn(steps, false);
    });
  }

  bindTBar();
  bindJoystick();
  connect();
})();
