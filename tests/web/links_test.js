// Recordings in links and both pages' choice of language and their texts, in Node.
'use strict';
const { test, before } = require('node:test');
const assert = require('node:assert/strict');

// The pages' modules (ES modules, as the pages load them).
let toBase64Url, fromBase64Url, demoFromHash, demoHash, MAX_KEYS;
let TEXTS, CLASSROOM, chooseLanguage, say;
before(async () => {
  ({ toBase64Url, fromBase64Url, demoFromHash, demoHash, MAX_KEYS } = await import('../../web/links.js'));
  ({ TEXTS } = await import('../../web/texts.js'));
  ({ TEXTS: CLASSROOM } = await import('../../web/classroom-texts.js'));
  ({ chooseLanguage, say } = await import('../../web/lang.js'));
});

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

test('the language: ?lang first, then the remembered choice, then the browser\'s languages', () => {
  // [query, remembered choice, navigator.languages, the language of both pages]
  const cases = [
    ['?lang=ru', null, ['en-US'], 'ru'], ['?x=1&lang=en', null, ['ru'], 'en'],
    // The query's value as any query part is read: escapes decoded, any case, a region.
    ['?lang=%72%75', null, ['en'], 'ru'], ['?lang=RU', null, ['en'], 'ru'],
    ['?lang=ru-RU', null, ['en'], 'ru'], ['?lang=En', null, ['ru'], 'en'],
    // A language the pages do not speak, garbage or an empty one: the next rule decides.
    ['?lang=de', null, ['ru-RU'], 'ru'], ['?lang=', null, ['ru'], 'ru'],
    ['?lang=%E0%A4%A', null, ['ru'], 'ru'], ['?lang=ru%', null, ['ru'], 'ru'],
    ['?lang=r%75x', null, [], 'en'],
    // An object's inherited names are no language.
    ['?lang=__proto__', null, ['ru'], 'ru'], ['?lang=constructor', null, [], 'en'],
    ['?lang=toString', null, [], 'en'], ['', null, ['__proto__', 'hasOwnProperty-x', 'ru'], 'ru'],
    // The remembered choice, over the browser's but under the query's.
    ['', 'ru', ['en-US'], 'ru'], ['?lang=en', 'ru', ['ru'], 'en'], ['', 'en', ['ru'], 'en'],
    ['', 'xx', ['ru'], 'ru'], ['', '__proto__', [], 'en'],
    // The browser's languages: the first the pages speak, by its base.
    ['', null, ['ru-RU', 'en'], 'ru'], ['', null, ['RU'], 'ru'], ['', null, ['de-DE', 'ru'], 'ru'],
    ['', null, ['de', 'fr'], 'en'], ['', null, [], 'en'], ['', null, undefined, 'en'],
    [undefined, undefined, undefined, 'en'],
  ];
  for (const [search, stored, languages, lang] of cases)
    assert.equal(chooseLanguage(search, stored, languages), lang, `${search} ${stored} ${languages}`);
});

test('a text is looked up one way on both pages: a missing one shows its name, said once', () => {
  const warnings = [];
  const warn = console.warn;
  console.warn = (...a) => warnings.push(a.join(' '));
  try {
    assert.equal(say(CLASSROOM.en, 'tooMany', { max: 7 }), CLASSROOM.en.tooMany.replace('{max}', '7'));
    assert.equal(say({ a: 'x {k} {m}' }, 'a', { k: 0 }), 'x 0 {m}', 'a field not given stays as it is');
    assert.equal(say({ a: '{constructor}' }, 'a'), '{constructor}', 'an inherited name is no field');
    assert.deepEqual(warnings, []);
    for (const texts of [TEXTS.ru, CLASSROOM.ru, TEXTS.ru])
      assert.equal(say(texts, 'noSuchText'), 'noSuchText');
    assert.equal(say(TEXTS.en, 'toString'), 'toString', 'an inherited name is no text');
    assert.equal(warnings.length, 2, warnings.join('; '));
    assert.match(warnings[0], /noSuchText/);
    assert.match(warnings[1], /toString/);
  } finally {
    console.warn = warn;
  }
});

test('both languages have every text, with the same blanks to fill', () => {
  const blanks = (s) => (s.match(/\{\w+\}/g) || []).sort();
  for (const texts of [TEXTS, CLASSROOM]) {
    assert.deepEqual(Object.keys(texts.ru).sort(), Object.keys(texts.en).sort());
    for (const name of Object.keys(texts.en))
      assert.deepEqual(blanks(String(texts.ru[name])), blanks(String(texts.en[name])), name);
  }
  assert.equal(say(TEXTS.en, 'ended', { code: 10 }), 'The program ended (exit code 10). Restart runs it again.');
  for (const lang of ['en', 'ru'])
    assert.match(TEXTS[lang].about, /<ul id="demos"><\/ul>/, `${lang}: the intro has room for the demos`);
});

test('a classroom link\'s numbers are decimal: anything else keeps its default and is said', async () => {
  const { readLink, DEFAULTS } = await import('../../web/classroom-links.js');
  const cases = [
    // the link, the values read, the texts left unread
    ['#n=0x10', {}, [['n', '0x10']]],
    ['#n=1e6', { n: 1000000 }, []],
    ['#n=-5', { n: -5 }, []],
    ['#n=12.4&R=.5&g=-2.5e-1', { n: 12, R: 0.5, g: -0.25 }, []],
    ['#g=Infinity&t=1e999', {}, [['g', 'Infinity'], ['t', '1e999']]],
    ['#t=1e300', { t: 1e300 }, []],
    ['#n=4&eta=0b1', { n: 4 }, [['eta', '0b1']]],
    ['#R=&g= 2 ', { g: 2 }, []],
    ['#n=1_000&steps=0o7', {}, [['n', '1_000'], ['steps', '0o7']]],
  ];
  for (const [link, values, unread] of cases) {
    const p = readLink(link);
    assert.deepEqual(p.unread, unread, link);
    for (const k of Object.keys(DEFAULTS)) assert.equal(p[k], k in values ? values[k] : DEFAULTS[k], `${link}: ${k}`);
  }
});
