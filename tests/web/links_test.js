// Recordings in links and the page's choice of language, in Node.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { toBase64Url, fromBase64Url, demoFromHash, demoHash, MAX_KEYS } = require('../../web/links.js');
const { TEXTS, chooseLanguage, say } = require('../../web/texts.js');

test('a recording goes into a link and comes back byte for byte', () => {
  for (const length of [6, 12, 18, 6 * 1000]) {
    const bytes = new Uint8Array(length).map((_, i) => (i * 37 + 251) & 0xff);
    const hash = demoHash(bytes);
    assert.match(hash, /^#demo=[A-Za-z0-9_-]+$/, 'base64url, no padding');
    assert.deepEqual(demoFromHash(hash), { bytes }, `${length} bytes`);
  }
  assert.equal(demoFromHash('#other=1'), null);
  assert.equal(demoFromHash(''), null);
});

test('a link whose recording cannot be played says why', () => {
  const sixes = (n) => toBase64Url(new Uint8Array(6 * n));
  const cases = [
    ['ab+c', 'badBase64'], ['ab/c', 'badBase64'], ['a b', 'badBase64'], ['AAAAA', 'badBase64'],
    ['AAAA=', 'badBase64'], ['', 'badEmpty'], ['AAAA', 'badLength', { bytes: 3 }],
    ['AAAAAAA', 'badLength', { bytes: 5 }], [sixes(MAX_KEYS + 1), 'badSize', { max: MAX_KEYS }],
  ];
  for (const [text, error, values = {}] of cases)
    assert.deepEqual(fromBase64Url(text), { error, values }, JSON.stringify(text.slice(0, 12)));
  assert.equal(fromBase64Url(sixes(MAX_KEYS)).bytes.length, 6 * MAX_KEYS, 'the longest one allowed');
});

test('the language: ?lang first, then the first of the browser\'s languages the page knows', () => {
  const cases = [
    ['?lang=ru', ['en-US'], 'ru'], ['?x=1&lang=en', ['ru'], 'en'], ['?lang=de', ['ru-RU'], 'ru'],
    ['', ['ru-RU', 'en'], 'ru'], ['', ['de-DE', 'ru'], 'ru'], ['', ['de', 'fr'], 'en'], ['', [], 'en'],
    // An object's inherited names are no language.
    ['?lang=__proto__', ['ru'], 'ru'], ['?lang=constructor', [], 'en'], ['?lang=toString', [], 'en'],
    ['', ['__proto__', 'hasOwnProperty-x', 'ru'], 'ru'],
  ];
  for (const [search, languages, lang] of cases)
    assert.equal(chooseLanguage(search, languages), lang, `${search} ${languages}`);
});

test('both languages have every text, with the same blanks to fill', () => {
  const blanks = (s) => (s.match(/\{\w+\}/g) || []).sort();
  assert.deepEqual(Object.keys(TEXTS.ru).sort(), Object.keys(TEXTS.en).sort());
  for (const name of Object.keys(TEXTS.en))
    assert.deepEqual(blanks(TEXTS.ru[name]), blanks(TEXTS.en[name]), name);
  assert.equal(say(TEXTS.en, 'ended', { code: 10 }), 'The program ended (exit code 10). Restart runs it again.');
  for (const lang of ['en', 'ru'])
    assert.match(TEXTS[lang].about, /<ul id="demos"><\/ul>/, `${lang}: the intro has room for the demos`);
});
