// A small PNG reader for the page's tests: 8-bit truecolour (with or without alpha), 8-bit
// grey and palette images up to 8 bits, not interlaced. Gives RGBA bytes.
'use strict';
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

function readPng(buffer) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  signature.forEach((b, i) => {
    if (buffer[i] !== b) throw new Error('not a PNG file');
  });
  let at = 8, header = null, palette = null;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0), height: body.readUInt32BE(4),
        depth: body[8], colour: body[9], interlace: body[12],
      };
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  if (!header) throw new Error('PNG without a header');
  const { width, height, depth, colour } = header;
  if (header.interlace) throw new Error('interlaced PNG');
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colour];
  if (!channels || (colour !== 3 && colour !== 0 && depth !== 8) || depth > 8)
    throw new Error(`PNG colour type ${colour} at ${depth} bits is not read here`);
  if (colour === 3 && !palette) throw new Error('palette PNG without a palette');
  const raw = zlib.inflateSync(Buffer.concat(data));
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel >> 3);
  const lines = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = lines.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? lines.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= step ? out[i - step] : 0;
      const b = up[i];
      const c = i >= step ? up[i - step] : 0;
      const x = line[i];
      switch (filter) {
        case 0: out[i] = x; break;
        case 1: out[i] = x + a; break;
        case 2: out[i] = x + b; break;
        case 3: out[i] = x + ((a + b) >> 1); break;
        case 4: out[i] = x + paeth(a, b, c); break;
        default: throw new Error(`PNG filter ${filter}`);
      }
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    const line = lines.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      if (colour === 3 || colour === 0) {
        const bit = x * depth;
        const v = (line[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        if (colour === 3) {
          rgba[o] = palette[v * 3]; rgba[o + 1] = palette[v * 3 + 1]; rgba[o + 2] = palette[v * 3 + 2];
        } else {
          const grey = Math.round((v * 255) / ((1 << depth) - 1));
          rgba[o] = rgba[o + 1] = rgba[o + 2] = grey;
        }
        rgba[o + 3] = 255;
      } else {
        const i = x * channels;
        rgba[o] = line[i]; rgba[o + 1] = line[i + 1]; rgba[o + 2] = line[i + 2];
        rgba[o + 3] = channels === 4 ? line[i + 3] : 255;
      }
    }
  }
  return { width, height, rgba };
}

module.exports = { readPng };
