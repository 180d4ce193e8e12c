// Recordings in links: #demo=<the recording's bytes in base64url>. A link is read strictly:
// a recording that the program could not play is refused with the reason, never half used.
(function (root) {
  'use strict';

  const RECORD_BYTES = 6;
  const MAX_KEYS = 65536;

  function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // {bytes} for a recording that can be played, {error, values} with the reason otherwise
  // (error names a text of the page).
  function fromBase64Url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
      return { error: 'badBase64', values: {} };
    let binary;
    try {
      binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (e) {
      return { error: 'badBase64', values: {} };
    }
    if (binary.length === 0) return { error: 'badEmpty', values: {} };
    if (binary.length % RECORD_BYTES !== 0)
      return { error: 'badLength', values: { bytes: binary.length } };
    if (binary.length / RECORD_BYTES > MAX_KEYS)
      return { error: 'badSize', values: { max: MAX_KEYS } };
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return { bytes };
  }

  // The recording a location's hash carries: null when it carries none.
  function demoFromHash(hash) {
    const m = /^#?demo=(.*)$/.exec(hash || '');
    return m ? fromBase64Url(m[1]) : null;
  }

  function demoHash(bytes) {
    return '#demo=' + toBase64Url(bytes);
  }

  const api = { toBase64Url, fromBase64Url, demoFromHash, demoHash, MAX_KEYS };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.gasboxLinks = api;
})(typeof self !== 'undefined' ? self : this);
