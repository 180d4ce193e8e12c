// The box: the disks, coloured by speed or by their local order when asked, disk 1's trace,
// and a scale along its edges.

import { BOX, fmt } from './classroom-numbers.js';
import { frameKT } from './classroom-histograms.js';
import { bondOrder } from './classroom-order.js';
import { chartFont } from './classroom-charts.js';

// Local order from none (orange) to a perfect hexagon (dark blue), in eight steps.
// The lab's two kinds: the first blue, the second red.
const KIND_COLOURS = ['#2f6fc0', '#c7362b'];
const ORDER_PALETTE = ['#e0701f', '#e39a3a', '#cdb04a', '#9cb85a', '#5fa77f', '#3b8fa3', '#2e67ad', '#22398a'];

export class Box {
  constructor(view, canvas) {
    this.view = view;
    this.canvas = canvas;
    this.order = null;  // the last frame's bond order, {state, at, global, local}
    this.disks = Disks.make();  // small disks drawn by WebGL, or null (then stamped)
    this.by = null;  // 'webgl' or '2d' to draw small disks so; null: WebGL where it is fast
    this.drawnBy = null;  // what drew the last picture's disks: 'webgl' or '2d'
  }

  // The bond order of the frame shown, measured again at most every fifth of a second (every
  // second for the largest gases, where it takes a tenth of one).
  orderNow() {
    const s = this.view.state, now = performance.now();
    const o = this.order;
    if (o && (o.state === s || now - o.at < (s.n > 20000 ? 1000 : 200))) return o;
    this.order = Object.assign({ state: s, at: now }, bondOrder(s));
    return this.order;
  }

  draw() {
    const v = this.view, canvas = this.canvas;
    const ratio = window.devicePixelRatio || 1;
    const size = Math.max(1, Math.round(canvas.clientWidth * ratio));
    if (canvas.width !== size || canvas.height !== size) canvas.width = canvas.height = size;
    const ctx = canvas.getContext('2d');
    const k = size / BOX;
    const s = v.state;
    // A lab run's small disks a little larger than a pixel, so their kinds' colours show.
    const r = Math.max(v.p.R * k, (v.gas.lab ? 1.5 : 0.8) * ratio);
    const X = (x) => x * k, Y = (y) => size - y * k;
    const speeds = ['#2c3e94', '#2f6fc0', '#2a9fb8', '#3bb07a', '#9cbf2f', '#e0b22a', '#e07b22', '#c7362b'];
    const group = new Uint8Array(s.n).fill(1);
    let palette = speeds;
    const lab = v.gas.lab;
    if (lab && lab.kinds.length > 1 && lab.kindOf.length === s.n) {
      // Two kinds: each its own colour.
      palette = KIND_COLOURS;
      group.set(lab.kindOf);
    } else if (v.order) {
      const o = this.orderNow(), last = ORDER_PALETTE.length - 1;
      palette = ORDER_PALETTE;
      if (o.local.length === s.n)
        for (let i = 0; i < s.n; ++i) group[i] = Math.min(last, Math.floor(o.local[i] * ORDER_PALETTE.length));
    } else if (v.p.colour) {
      // The speed's 2D Maxwell quantile, so each colour holds an eighth of the disks.
      const kT = frameKT(s), last = speeds.length - 1;
      for (let i = 0; i < s.n; ++i) {
        const v2 = s.vx[i] * s.vx[i] + s.vy[i] * s.vy[i];
        const u = kT > 0 ? 1 - Math.exp(-v2 / (2 * kT)) : 0;
        group[i] = Math.min(last, Math.floor(u * speeds.length));
      }
    }
    if (r <= 4 * ratio) {
      if (this.smallBy() === 'webgl' && this.disks.draw(ctx, size, s, group, palette, this.mask(r))) {
        this.drawnBy = 'webgl';
      } else {
        this.stamp(ctx, size, group, palette, r);
        this.drawnBy = '2d';
      }
    } else {
      this.drawnBy = '2d';
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, size, size);
      palette.forEach((colour, g) => {
        ctx.fillStyle = colour;
        ctx.beginPath();
        for (let i = 0; i < s.n; ++i) {
          if (group[i] !== g) continue;
          ctx.moveTo(X(s.x[i]) + r, Y(s.y[i]));
          ctx.arc(X(s.x[i]), Y(s.y[i]), r, 0, 2 * Math.PI);
        }
        ctx.fill();
      });
    }
    if (v.p.trace && v.trail.length > 2) {
      ctx.strokeStyle = '#e67e22';
      ctx.lineWidth = Math.max(1, ratio);
      ctx.beginPath();
      ctx.moveTo(X(v.trail[0]), Y(v.trail[1]));
      for (let i = 2; i < v.trail.length; i += 2) ctx.lineTo(X(v.trail[i]), Y(v.trail[i + 1]));
      ctx.stroke();
    }
    if (v.p.trace && s.n) {
      ctx.strokeStyle = '#000';
      ctx.lineWidth = 2 * ratio;
      ctx.beginPath();
      ctx.arc(X(s.x[0]), Y(s.y[0]), r + ratio, 0, 2 * Math.PI);
      ctx.stroke();
    }
    if (lab) this.walls(ctx, size, ratio, lab);
    if (v.grid) this.scale(ctx, size, ratio);
    canvas.setAttribute('aria-label', v.t('boxAlt', { n: s.n, R: fmt(v.p.R) }));
  }

  // A lab run's walls where they are now (a piston moved in, the lid down), and the divider
  // with its hole while it stands.
  walls(ctx, size, ratio, lab) {
    const k = size / BOX;
    const [left, right, bottom, top] = lab.position;
    ctx.save();
    ctx.fillStyle = 'rgba(90, 90, 90, 0.35)';
    ctx.fillRect(right * k, 0, size - right * k, size);
    ctx.fillRect(0, 0, size, size - top * k);
    ctx.strokeStyle = '#333';
    ctx.lineWidth = 3 * ratio;
    ctx.strokeRect(left * k, size - top * k, (right - left) * k, (top - bottom) * k);
    // A wall held at a temperature: drawn red.
    ctx.strokeStyle = '#c7362b';
    ctx.beginPath();
    const ends = [[left, bottom, left, top], [right, bottom, right, top], [left, bottom, right, bottom], [left, top, right, top]];
    ends.forEach(([x0, y0, x1, y1], w) => {
      if (!(lab.wallKT[w] > 0)) return;
      ctx.moveTo(x0 * k, size - y0 * k);
      ctx.lineTo(x1 * k, size - y1 * k);
    });
    ctx.stroke();
    if (lab.divider) {
      const x = (left + right) / 2 * k;
      ctx.strokeStyle = '#333';
      ctx.lineWidth = 2 * ratio;
      ctx.beginPath();
      const hole = lab.hole || 0, mid = (bottom + top) / 2;
      ctx.moveTo(x, size - bottom * k); ctx.lineTo(x, size - (mid - hole / 2) * k);
      ctx.moveTo(x, size - (mid + hole / 2) * k); ctx.lineTo(x, size - top * k);
      ctx.stroke();
    }
    ctx.restore();
  }

  // A faint grid every 32 L with the lengths along the bottom and the left side.
  scale(ctx, size, ratio) {
    const k = size / BOX;
    ctx.save();
    ctx.strokeStyle = 'rgba(60, 60, 60, 0.28)';
    ctx.lineWidth = Math.max(1, ratio / 1.5);
    ctx.beginPath();
    for (let u = 32; u < BOX; u += 32) {
      const p = Math.round(u * k) + 0.5;
      ctx.moveTo(p, 0); ctx.lineTo(p, size);
      ctx.moveTo(0, size - p); ctx.lineTo(size, size - p);
    }
    ctx.stroke();
    const font = Math.round(Math.max(chartFont() * ratio, size / 40));
    ctx.font = `${font}px sans-serif`;
    ctx.fillStyle = '#141414';
    // A white rim keeps the numbers legible over dense disks.
    ctx.strokeStyle = 'rgba(255, 255, 255, 0.9)';
    ctx.lineWidth = 3 * ratio;
    ctx.lineJoin = 'round';
    const text = (t, x, y) => { ctx.strokeText(t, x, y); ctx.fillText(t, x, y); };
    ctx.textBaseline = 'bottom';
    ctx.textAlign = 'center';
    for (let u = 64; u < BOX; u += 64) text(String(u), u * k, size - 2 * ratio);
    ctx.textAlign = 'left';
    ctx.textBaseline = 'middle';
    for (let u = 64; u < BOX; u += 64) text(String(u), 3 * ratio, size - u * k);
    ctx.textBaseline = 'bottom';
    text('L', 3 * ratio, size - 2 * ratio);
    ctx.restore();
  }

  // What draws small disks: the way asked for (this.by), else WebGL where the browser has it
  // drawn by a graphics processor (drawn in software, copying its picture in waits for all of
  // it and costs more than the stamp).
  smallBy() {
    if (this.by) return this.by === 'webgl' && this.disks ? 'webgl' : '2d';
    return this.disks && this.disks.fast ? 'webgl' : '2d';
  }

  // One mask of pixel offsets for every disk of radius r pixels, centred on the pixel the
  // centre falls in: { reach, offsets: dx, dy, ... }.
  mask(r) {
    if (this.masked && this.masked.r === r) return this.masked;
    const reach = Math.ceil(r);
    const offsets = [];
    for (let dy = -reach; dy <= reach; ++dy)
      for (let dx = -reach; dx <= reach; ++dx) if (dx * dx + dy * dy <= r * r) offsets.push(dx, dy);
    if (!offsets.length) offsets.push(0, 0);
    this.masked = { r, reach, offsets };
    return this.masked;
  }

  // Disks of a few pixels, many of them, where WebGL is missing: stamped into the picture's
  // pixels, which a path of thousands of arcs takes many times longer to fill.
  stamp(ctx, size, group, palette, r) {
    if (!this.image || this.image.width !== size) this.image = ctx.createImageData(size, size);
    const image = this.image;
    const pixels = new Uint32Array(image.data.buffer);
    pixels.fill(0xffffffff);
    const colours = palette.map((c) => {
      const v = parseInt(c.slice(1), 16);
      return (0xff << 24 | (v & 0xff) << 16 | (v >> 8 & 0xff) << 8 | v >> 16) >>> 0;
    });
    const { reach, offsets } = this.mask(r);
    const s = this.view.state, k = size / BOX, n = s.n, count = offsets.length;
    for (let i = 0; i < n; ++i) {
      const colour = colours[group[i]];
      const cx = Math.floor(s.x[i] * k), cy = Math.floor(size - s.y[i] * k);
      const inside = cx >= reach && cy >= reach && cx < size - reach && cy < size - reach;
      for (let o = 0; o < count; o += 2) {
        const x = cx + offsets[o], y = cy + offsets[o + 1];
        if (inside || (x >= 0 && y >= 0 && x < size && y < size)) pixels[y * size + x] = colour;
      }
    }
    ctx.putImageData(image, 0, 0);
  }
}

// Small disks drawn by WebGL into a canvas of its own, then copied into the box's picture:
// each disk a point as wide as the stamp's mask, its pixels the mask's (a texture of it), its
// colour the palette's, so the picture is the stamp's pixel for pixel. The canvas has a rim
// of the mask's reach, so a disk whose centre is at the very edge still shows its part.
const VERTICES = `
attribute vec2 at;
attribute float group;
uniform vec2 size;
uniform float side;
uniform vec3 palette[8];
varying vec3 colour;
void main() {
  gl_Position = vec4((at.x + 0.5) / size.x * 2.0 - 1.0, 1.0 - (at.y + 0.5) / size.y * 2.0, 0.0, 1.0);
  gl_PointSize = side;
  colour = palette[int(group)];
}`;
const FRAGMENTS = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D mask;
varying vec3 colour;
void main() {
  if (texture2D(mask, gl_PointCoord).a < 0.5) discard;
  gl_FragColor = vec4(colour, 1.0);
}`;

export class Disks {
  // A WebGL drawer, or null where the browser has none. fast: drawn by a graphics processor,
  // not in software (a WebGL the browser says is much slower than usual).
  static make() {
    if (typeof document === 'undefined') return null;
    const want = { alpha: false, antialias: false, depth: false, stencil: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false };
    let canvas = document.createElement('canvas');
    let gl = canvas.getContext('webgl', Object.assign({ failIfMajorPerformanceCaveat: true }, want));
    const fast = !!gl;
    if (!gl) {
      canvas = document.createElement('canvas');
      gl = canvas.getContext('webgl', want);
    }
    if (!gl) return null;
    const d = new Disks(canvas, gl, fast);
    return d.ok ? d : null;
  }

  constructor(canvas, gl, fast) {
    this.canvas = canvas;
    this.gl = gl;
    this.fast = fast;
    this.drew = false;  // the last picture's disks drawn here
    this.lost = false;
    canvas.addEventListener('webglcontextlost', (e) => { e.preventDefault(); this.lost = true; });
    const shader = (type, text) => {
      const sh = gl.createShader(type);
      gl.shaderSource(sh, text);
      gl.compileShader(sh);
      return gl.getShaderParameter(sh, gl.COMPILE_STATUS) ? sh : null;
    };
    const vs = shader(gl.VERTEX_SHADER, VERTICES), fs = shader(gl.FRAGMENT_SHADER, FRAGMENTS);
    const program = gl.createProgram();
    if (vs && fs) {
      gl.attachShader(program, vs);
      gl.attachShader(program, fs);
      gl.linkProgram(program);
    }
    this.ok = !!(vs && fs && gl.getProgramParameter(program, gl.LINK_STATUS));
    if (!this.ok) return;
    gl.useProgram(program);
    this.where = {};
    for (const name of ['size', 'side', 'palette', 'mask']) this.where[name] = gl.getUniformLocation(program, name);
    this.at = gl.getAttribLocation(program, 'at');
    this.group = gl.getAttribLocation(program, 'group');
    this.atBuffer = gl.createBuffer();
    this.groupBuffer = gl.createBuffer();
    this.texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    for (const [p, v] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
      [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) gl.texParameteri(gl.TEXTURE_2D, p, v);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.uniform1i(this.where.mask, 0);
    this.widest = gl.getParameter(gl.ALIASED_POINT_SIZE_RANGE)[1];
    this.maskShown = null;
    this.xy = new Float32Array(0);
  }

  // Draws the disks of state s, coloured palette[group[i]], each the mask's pixels about the
  // pixel its centre falls in, into ctx (a picture of size x size); false where it cannot
  // (then nothing is drawn).
  draw(ctx, size, s, group, palette, mask) {
    const gl = this.gl, side = 2 * mask.reach + 1, rim = mask.reach;
    this.drew = false;
    if (this.lost || gl.isContextLost() || side > this.widest || palette.length > 8) return false;
    const full = size + 2 * rim;
    if (this.canvas.width !== full || this.canvas.height !== full) {
      this.canvas.width = this.canvas.height = full;
    }
    if (this.maskShown !== mask) {
      const alpha = new Uint8Array(side * side);
      for (let o = 0; o < mask.offsets.length; o += 2)
        alpha[(mask.offsets[o + 1] + rim) * side + mask.offsets[o] + rim] = 255;
      gl.bindTexture(gl.TEXTURE_2D, this.texture);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.ALPHA, side, side, 0, gl.ALPHA, gl.UNSIGNED_BYTE, alpha);
      this.maskShown = mask;
    }
    // The pixel each centre falls in, as the stamp finds it, moved by the rim.
    const n = s.n, k = size / BOX;
    if (this.xy.length < 2 * n) this.xy = new Float32Array(2 * n);
    const xy = this.xy;
    for (let i = 0; i < n; ++i) {
      xy[2 * i] = Math.floor(s.x[i] * k) + rim;
      xy[2 * i + 1] = Math.floor(size - s.y[i] * k) + rim;
    }
    const colours = new Float32Array(24);
    palette.forEach((c, g) => {
      const v = parseInt(c.slice(1), 16);
      colours.set([(v >> 16) / 255, (v >> 8 & 0xff) / 255, (v & 0xff) / 255], 3 * g);
    });
    gl.viewport(0, 0, full, full);
    gl.clearColor(1, 1, 1, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform2f(this.where.size, full, full);
    gl.uniform1f(this.where.side, side);
    gl.uniform3fv(this.where.palette, colours);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.atBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, xy.subarray(0, 2 * n), gl.STREAM_DRAW);
    gl.enableVertexAttribArray(this.at);
    gl.vertexAttribPointer(this.at, 2, gl.FLOAT, false, 0, 0);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.groupBuffer);
    gl.bufferData(gl.ARRAY_BUFFER, group.subarray(0, n), gl.STREAM_DRAW);
    gl.enableVertexAttribArray(this.group);
    gl.vertexAttribPointer(this.group, 1, gl.UNSIGNED_BYTE, false, 0, 0);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.texture);
    gl.drawArrays(gl.POINTS, 0, n);
    // Copied in the same task, while the drawing buffer still holds the picture.
    ctx.drawImage(this.canvas, rim, rim, size, size, 0, 0, size, size);
    this.drew = true;
    return true;
  }
}
