// The pages' language, chosen one way for both: ?lang= first, then the choice a page
// remembered, then the browser's languages; Russian for ru, English otherwise. And the one
// lookup of a page's texts.

export const LANGUAGES = ['en', 'ru'];
const STORE_KEY = 'gasbox-lang';

// The page's language a tag names (ru, RU, ru-RU), or null for one it does not speak. Only
// the page's own languages: an object's inherited names (__proto__, constructor) are none.
export function languageOf(tag) {
  if (tag === null || tag === undefined) return null;
  const base = String(tag).trim().toLowerCase().split('-')[0];
  return LANGUAGES.includes(base) ? base : null;
}

// search: the page's query (?lang=ru, percent escapes decoded as any query part is);
// stored: the remembered choice or null; languages: navigator.languages.
export function chooseLanguage(search, stored, languages) {
  const asked = languageOf(new URLSearchParams(search || '').get('lang'));
  if (asked) return asked;
  const kept = languageOf(stored);
  if (kept) return kept;
  for (const l of languages || []) {
    const lang = languageOf(l);
    if (lang) return lang;
  }
  return 'en';
}

function storage() {
  try {
    return window.localStorage;
  } catch (e) {
    return null;  // storage refused (a sandboxed frame, some private modes)
  }
}

// This page's language. A language asked for in the address is remembered for the next
// visit without one, on both pages.
export function pageLanguage(search = window.location.search) {
  const store = storage();
  let stored = null;
  try {
    stored = store && store.getItem(STORE_KEY);
  } catch (e) { /* as refused */ }
  const lang = chooseLanguage(search, stored,
    navigator.languages || [navigator.language]);
  if (languageOf(new URLSearchParams(search).get('lang')) && stored !== lang) {
    try {
      if (store) store.setItem(STORE_KEY, lang);
    } catch (e) { /* full or refused: this visit still has its language */ }
  }
  return lang;
}

const warned = new Set();

// The text `name` of `texts` with its {fields} filled. A missing text shows its name, and
// says so once in the console; a missing field stays {field}.
export function say(texts, name, values = {}) {
  let text = name;
  if (Object.hasOwn(texts, name)) {
    text = texts[name];
  } else if (!warned.has(name)) {
    warned.add(name);
    console.warn(`gasbox: no text "${name}"`);
  }
  return String(text).replace(/\{(\w+)\}/g,
    (_, k) => (Object.hasOwn(values, k) ? String(values[k]) : '{' + k + '}'));
}
