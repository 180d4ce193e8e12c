// The classroom view's words in English and Russian, looked up by the view's own keys only.
(function (root) {
  'use strict';

  const TEXTS = {
    en: {
      title: 'gasbox: the classroom view',
      heading: 'gasbox',
      classic: 'Classic screen',
      classroomView: 'Classroom view',
      classicTip: 'The program\u2019s own screen, with its keys, recordings and demos',
      language: 'Language',
      controls: 'Controls',
      n: 'Disks n',
      radius: 'Radius R',
      packing: 'Packing \u03b7',
      gravity: 'Gravity g',
      frameTime: 'Time per frame t',
      steps: 'Frames per picture',
      heat: 'Heat',
      cool: 'Cool',
      heatTip: 'Every speed \u00d7 1.1 (kT \u00d7 1.21)',
      coolTip: 'Every speed \u00f7 1.1 (kT \u00f7 1.21)',
      play: 'Play',
      pause: 'Pause',
      step: 'Step one frame',
      restart: 'Restart',
      resetHist: 'Reset histograms',
      colour: 'Colour by speed',
      trace: 'Trace disk 1',
      accumulate: 'Accumulate histograms',
      accumulateTip: 'Off: each histogram shows the current frame only',
      engineExact: 'exact engine, 1\u201325 disks',
      engineMany: 'many-disk engine',
      box: 'The box, 256 \u00d7 256',
      boxAlt: '{n} disks of radius {R} in the box',
      collisions: 'collisions',
      wallHits: 'wall hits',
      time: 'time',
      frames: 'frames',
      chartVx: 'Horizontal velocity vx',
      chartSpeed: 'Speed |v|',
      chartHeight: 'Height y of the centre',
      unitV: 'length/time',
      unitY: 'length',
      density: 'probability density',
      measured: 'measured',
      maxwell: 'Maxwell, kT = {kT}',
      rayleigh: '2D Maxwell, kT = {kT}',
      barometric: 'barometric, kT = {kT}',
      finiteN: 'exact law of {n} disks',
      uniform: 'uniform',
      chartAlt: '{what}: {samples} samples in {bins} bins from {lo} to {hi}; the tallest bin at {peak}.',
      binsTable: 'The bins as a table',
      binFrom: 'from',
      binTo: 'to',
      binCount: 'count',
      binDensity: 'density',
      binModel: 'law',
      readouts: 'Readouts',
      kT: 'kT (mean kinetic energy per disk)',
      pressure: 'Pressure on the walls',
      wallLeft: 'left',
      wallRight: 'right',
      wallBottom: 'bottom',
      wallTop: 'top',
      ideal: 'ideal gas NkT/A',
      henderson: 'hard disks, (1 + \u03b7\u00b2/8)/(1 \u2212 \u03b7)\u00b2 \u00d7 ideal',
      energy: 'Total energy (drift since the start)',
      ksMaxwell: 'KS distance of vx to Maxwell',
      ksFinite: 'KS distance of vx to the exact law',
      none: '\u2014',
      export: 'Export and share',
      csvHist: 'Histograms (CSV)',
      csvRead: 'Readouts (CSV)',
      png: 'Picture (PNG)',
      link: 'Link to these settings',
      linkReady: 'A link that restores these settings:',
      copied: 'Copied.',
      tryThis: 'Try this',
      clamped: 'R is at most {max} for {n} disks here: set to {max}.',
      refused: 'These values cannot start: {why}.',
      tooMany: 'At most {max} disks.',
      status: 'Status',
      running: 'Running',
      paused: 'Paused',
      loading: 'Loading\u2026',
      tries: [
        ['Maxwell at g = 0',
          'No gravity, 25 disks. Watch the vx histogram settle under the Maxwell curve: a bell ' +
          'whose width is set by the temperature alone. Heat the gas and see the bell widen by ' +
          '1.1 for each press.',
          { n: 25, R: 5, g: 0, t: 1.5 }],
        ['Barometric law',
          'Small disks, low packing, gravity on. The height histogram falls off as exp(\u2212g y/kT): ' +
          'halve g and the gas reaches twice as high.',
          { n: 25, R: 2, g: 4, t: 1.5 }],
        ['Few disks: the exact law',
          'Three disks without gravity. Their energy is fixed, so no disk can be faster than all ' +
          'of it allows: the vx histogram is cut off at \u00b1\u221a(2E) and follows the exact law of ' +
          'n disks, not Maxwell\u2019s tails. Try n = 2, 4, 5 and compare the two KS distances.',
          { n: 3, R: 20, g: 0, t: 15, steps: 5 }],
        ['Pressure and packing',
          'Without gravity the side walls feel the pressure. Compare it with NkT/A and with the ' +
          'hard-disk law; then raise R (the packing \u03b7) and watch the measured pressure climb ' +
          'above the ideal gas, as the disks take room from each other.',
          { n: 25, R: 16, g: 0, t: 1.5 }],
        ['Dense disks order',
          'Many disks near packing 0.70, where hard disks stop flowing and settle into a ' +
          'hexagonal order. Colour by speed shows the heat still moving through the crystal.',
          { n: 2000, eta: 0.70, g: 0, t: 0.05 }],
      ],
      tryManyMissing: 'This experiment needs the many-disk engine, which this build lacks; it ' +
        'runs with 25 disks at packing {eta} instead.',
    },
    ru: {
      title: 'gasbox: вид для класса',
      heading: 'gasbox',
      classic: 'Классический экран',
      classroomView: 'Вид для класса',
      classicTip: 'Собственный экран программы, с её клавишами, записями и примерами',
      language: 'Язык',
      controls: 'Управление',
      n: 'Дисков n',
      radius: 'Радиус R',
      packing: 'Упаковка \u03b7',
      gravity: 'Тяжесть g',
      frameTime: 'Время кадра t',
      steps: 'Кадров на картинку',
      heat: 'Нагреть',
      cool: 'Охладить',
      heatTip: 'Все скорости \u00d7 1,1 (kT \u00d7 1,21)',
      coolTip: 'Все скорости \u00f7 1,1 (kT \u00f7 1,21)',
      play: 'Пуск',
      pause: 'Пауза',
      step: 'Один кадр',
      restart: 'Сначала',
      resetHist: 'Сбросить гистограммы',
      colour: 'Цвет по скорости',
      trace: 'След диска 1',
      accumulate: 'Накапливать гистограммы',
      accumulateTip: 'Выкл.: гистограммы показывают только текущий кадр',
      engineExact: 'точный расчёт, 1\u201325 дисков',
      engineMany: 'расчёт для многих дисков',
      box: 'Ящик 256 \u00d7 256',
      boxAlt: '{n} дисков радиуса {R} в ящике',
      collisions: 'столкновений',
      wallHits: 'ударов о стенки',
      time: 'время',
      frames: 'кадров',
      chartVx: 'Горизонтальная скорость vx',
      chartSpeed: 'Модуль скорости |v|',
      chartHeight: 'Высота центра y',
      unitV: 'длина/время',
      unitY: 'длина',
      density: 'плотность вероятности',
      measured: 'измерено',
      maxwell: 'Максвелл, kT = {kT}',
      rayleigh: 'Максвелл в 2D, kT = {kT}',
      barometric: 'барометрическая, kT = {kT}',
      finiteN: 'точный закон {n} дисков',
      uniform: 'равномерное',
      chartAlt: '{what}: {samples} отсчётов в {bins} столбцах от {lo} до {hi}; самый высокий при {peak}.',
      binsTable: 'Столбцы таблицей',
      binFrom: 'от',
      binTo: 'до',
      binCount: 'число',
      binDensity: 'плотность',
      binModel: 'закон',
      readouts: 'Показания',
      kT: 'kT (средняя кинетическая энергия диска)',
      pressure: 'Давление на стенки',
      wallLeft: 'левая',
      wallRight: 'правая',
      wallBottom: 'нижняя',
      wallTop: 'верхняя',
      ideal: 'идеальный газ NkT/A',
      henderson: 'твёрдые диски, (1 + \u03b7\u00b2/8)/(1 \u2212 \u03b7)\u00b2 \u00d7 идеальный',
      energy: 'Полная энергия (уход с начала)',
      ksMaxwell: 'Расстояние Колмогорова vx до Максвелла',
      ksFinite: 'Расстояние Колмогорова vx до точного закона',
      none: '\u2014',
      export: 'Сохранить и поделиться',
      csvHist: 'Гистограммы (CSV)',
      csvRead: 'Показания (CSV)',
      png: 'Картинка (PNG)',
      link: 'Ссылка на эти значения',
      linkReady: 'Ссылка, открывающая эти значения:',
      copied: 'Скопировано.',
      tryThis: 'Попробуйте',
      clamped: 'R не больше {max} для {n} дисков: взято {max}.',
      refused: 'С такими значениями не начать: {why}.',
      tooMany: 'Не больше {max} дисков.',
      status: 'Состояние',
      running: 'Идёт',
      paused: 'Пауза',
      loading: 'Загрузка\u2026',
      tries: [
        ['Максвелл при g = 0',
          'Без тяжести, 25 дисков. Гистограмма vx ложится под кривую Максвелла: колокол, ширину ' +
          'которого задаёт одна температура. Нагрейте газ: каждое нажатие расширяет колокол в 1,1 раза.',
          { n: 25, R: 5, g: 0, t: 1.5 }],
        ['Барометрический закон',
          'Маленькие диски, малая упаковка, тяжесть включена. Гистограмма высот спадает как ' +
          'exp(\u2212g y/kT): уменьшите g вдвое, и газ поднимется вдвое выше.',
          { n: 25, R: 2, g: 4, t: 1.5 }],
        ['Мало дисков: точный закон',
          'Три диска без тяжести. Их энергия постоянна, и ни один диск не быстрее, чем она ' +
          'позволяет: гистограмма vx обрезана при \u00b1\u221a(2E) и следует точному закону n дисков, ' +
          'а не хвостам Максвелла. Попробуйте n = 2, 4, 5 и сравните оба расстояния.',
          { n: 3, R: 20, g: 0, t: 15, steps: 5 }],
        ['Давление и упаковка',
          'Без тяжести давление чувствуют боковые стенки. Сравните его с NkT/A и с законом ' +
          'твёрдых дисков; затем увеличьте R (упаковку \u03b7): измеренное давление растёт выше ' +
          'идеального газа, диски отнимают место друг у друга.',
          { n: 25, R: 16, g: 0, t: 1.5 }],
        ['Плотные диски упорядочиваются',
          'Много дисков при упаковке около 0,70, где твёрдые диски перестают течь и ' +
          'выстраиваются в шестиугольный порядок. Цвет по скорости показывает тепло, которое ' +
          'всё ещё бежит по кристаллу.',
          { n: 2000, eta: 0.70, g: 0, t: 0.05 }],
      ],
      tryManyMissing: 'Этому опыту нужен расчёт для многих дисков, которого нет в этой сборке; ' +
        'он идёт с 25 дисками при упаковке {eta}.',
    },
  };

  // ?lang=en|ru wins; otherwise the browser's first language the view knows.
  function chooseLanguage(search, languages) {
    const asked = new URLSearchParams(search || '').get('lang');
    if (asked !== null && Object.hasOwn(TEXTS, asked)) return asked;
    for (const l of languages || []) {
      const base = String(l).toLowerCase().split('-')[0];
      if (Object.hasOwn(TEXTS, base)) return base;
    }
    return 'en';
  }

  // The text `name` of `texts` with its {fields} filled; a missing one is named, not thrown.
  function say(texts, name, values = {}) {
    const text = Object.hasOwn(texts, name) ? texts[name] : name;
    return String(text).replace(/\{(\w+)\}/g,
      (_, k) => (Object.hasOwn(values, k) ? String(values[k]) : '{' + k + '}'));
  }

  const api = { TEXTS, chooseLanguage, say };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.gasboxClassroomTexts = api;
})(typeof self !== 'undefined' ? self : this);
