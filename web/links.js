// Recordings in links: #demo=<the recording's bytes in base64url>. A link is read strictly:
// a recording that the program could not play is refused with the reason, never half used.

const RECORD_BYTES = 6;
const MAX_KEYS = 65536;

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

// Why a recording of this many bytes cannot travel in a link, as {error, values} (error
// names a text of the page), or null when it can. The page that shares a link and the page
// that reads it go by the same rules.
function refusal(length) {
  if (length === 0) return { error: 'badEmpty', values: {} };
  if (length % RECORD_BYTES !== 0) return { error: 'badLength', values: { bytes: length } };
  if (length / RECORD_BYTES > MAX_KEYS) return { error: 'badSize', values: { max: MAX_KEYS } };
  return null;
}

// {bytes} for a recording that can be played, {error, values} with the reason otherwise.
function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
    return { error: 'badBase64', values: {} };
  let binary;
  try {
    binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  } catch (e) {
    return { error: 'badBase64', values: {} };
  }
  const refused = refusal(binary.length);
  if (refused) return refused;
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

export { toBase64Url, fromBase64Url, demoFromHash, demoHash, refusal, MAX_KEYS };
