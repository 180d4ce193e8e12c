// The page's own words in English and Russian. The program's texts follow the same choice
// through GASBOX_LANG.

const TEXTS = {
  en: {
    title: 'gasbox: a gas of hard disks',
    classroomView: 'Classroom view',
    restart: 'Restart',
    record: 'Record from the start',
    recordTip: 'Restart with a recording of every key from the first frame',
    download: 'Download UNKNOWN.DEM',
    play: 'Play a recording\u2026',
    share: 'Share this recording',
    keys: 'Keys',
    keysTip: 'On-screen keys',
    fullscreen: 'Full screen',
    language: 'Language',
    loading: 'Loading\u2026',
    running: 'Running. Tab edits the table, Alt-F5 starts a recording of the keys.',
    recording: 'Recording the keys into UNKNOWN.DEM: Alt-F8 ends it.',
    replaying: 'Playing a recording; a key of yours ends it and goes to the program.',
    replayingDemo: 'Playing the demo \u201c{name}\u201d; a key of yours ends it and goes to the ' +
      'program.',
    paused: 'Paused: any key goes on.',
    ended: 'The program ended (exit code {code}). Restart runs it again.',
    noRecording: 'No recording in this run yet: Alt-F5 starts one, Alt-F8 ends it.',
    shareReady: 'A link that replays this recording from the start:',
    shareCopied: 'Copied.',
    shareNotFromStart: '(It was begun during a run, so it may lead elsewhere from the start; ' +
      '\u201cRecord from the start\u201d makes one that replays exactly.)',
    badLink: 'This link\u2019s recording cannot be played ({why}), so the program started plainly.',
    badBase64: 'it is not base64url text',
    badEmpty: 'it is empty',
    badLength: 'its {bytes} bytes are not whole 6-byte key records',
    badSize: 'it is longer than {max} keys',
    shareRefused: 'This recording cannot go into a link ({why}). Download it instead: ' +
      '\u201cPlay a recording\u2026\u201d plays the file.',
    badQuery: 'Part of this address cannot be read ({parts}), so it was left out.',
    endAsk: 'End?',
    close: 'Close',
    endTip: 'End ends the program: tap again to send it',
    demoMaxwell: 'Maxwell distribution',
    demoBarometric: 'Barometric distribution',
    demoClick: 'Collisions you can hear',
    demoMaxwellNote: '25 disks without gravity: the vx histogram fills up under the Maxwell curve',
    demoBarometricNote: '25 smaller disks under strong gravity: the heights fall off with the ' +
      'barometric curve',
    demoClickNote: 'three disks with Sound = 1: a click at every collision of two of them',
    about: `
<h2>What this is</h2>
<p>A box holds 1 to 25 hard disks. They fly under gravity and collide elastically with each
other and with the walls, computed exactly from one collision to the next. Beside the box the
program shows the disks' velocities (Vx against Vy), a histogram of the horizontal velocity
vx with the Maxwell curve over it, and a histogram of the heights y with the barometric
curve. Watch the histograms take the shape of the curves: that is the gas reaching the
equilibrium of kinetic theory.</p>
<h2>The parameters</h2>
<dl>
<dt>R</dt><dd>the radius of the disks (the box is 256 wide); a change restarts the run</dd>
<dt>t</dt><dd>the time the gas moves on in one frame</dd>
<dt>g</dt><dd>gravity, pulling down; 0 is none</dd>
<dt>n</dt><dd>the number of disks, 1 to 25; a change restarts the run</dd>
<dt>Sound</dt><dd>1: a click at every collision of two disks, from the next restart</dd>
<dt>ih</dt><dd>the histograms: 1 shows only the present frame (every run starts so);
3 adds frame after frame and draws the Maxwell curve; 2 empties them once, then goes on as 3;
0 adds up like 3 but without the Maxwell curve</dd>
</dl>
<h2>The keys</h2>
<dl>
<dt>Tab</dt><dd>into the table; Enter, \u2191 and \u2193 move between its rows (a value is
stored as you leave it); Esc leaves the table</dd>
<dt>Del</dt><dd>clears the screen; the charts come back at the next frame</dd>
<dt>Space</dt><dd>draws the table again</dd>
<dt>End</dt><dd>ends the program</dd>
<dt>Pause</dt><dd>halts everything until the next key</dd>
<dt>Alt-F5, Alt-F8</dt><dd>start and stop a recording of the keys; \u201cShare this
recording\u201d turns it into a link</dd>
</dl>
<p>Without a keyboard, the \u201cKeys\u201d button shows keys on the screen.</p>
<h2>Experiments to start with</h2>
<ul id="demos"></ul>
<p>Each one types its settings into the table from the start of the program; then the keys
are yours. <code>?lang=ru</code> shows this page and the program in Russian.</p>
`,
  },
  ru: {
    title: 'gasbox: газ твёрдых дисков',
    classroomView: 'Вид для класса',
    restart: 'Сначала',
    record: 'Запись с начала',
    recordTip: 'Начать заново и записывать все клавиши с первого кадра',
    download: 'Скачать UNKNOWN.DEM',
    play: 'Проиграть запись\u2026',
    share: 'Ссылка на запись',
    keys: 'Клавиши',
    keysTip: 'Клавиши на экране',
    fullscreen: 'Во весь экран',
    language: 'Язык',
    loading: 'Загрузка\u2026',
    running: 'Работает. Tab \u2014 правка таблицы, Alt-F5 \u2014 запись клавиш.',
    recording: 'Клавиши записываются в UNKNOWN.DEM; Alt-F8 \u2014 конец записи.',
    replaying: 'Идёт запись; ваша клавиша прерывает её и идёт программе.',
    replayingDemo: 'Идёт опыт \u00ab{name}\u00bb; ваша клавиша прерывает его и идёт программе.',
    paused: 'Пауза: любая клавиша \u2014 дальше.',
    ended: 'Программа завершилась (код {code}). \u00abСначала\u00bb запускает её снова.',
    noRecording: 'Записи ещё нет: Alt-F5 начинает её, Alt-F8 заканчивает.',
    shareReady: 'Ссылка, которая проигрывает эту запись с начала:',
    shareCopied: 'Скопировано.',
    shareNotFromStart: '(Она начата посреди опыта и с начала программы может пойти иначе; ' +
      '\u00abЗапись с начала\u00bb даёт запись, которая повторяется точно.)',
    badLink: 'Запись из этой ссылки проиграть нельзя ({why}), программа запущена как обычно.',
    badBase64: 'это не текст base64url',
    badEmpty: 'она пуста',
    badLength: 'её {bytes} байт \u2014 не целое число 6-байтовых записей клавиш',
    badSize: 'в ней больше {max} клавиш',
    shareRefused: 'Эту запись нельзя передать ссылкой ({why}). Скачайте её: ' +
      '\u00abПроиграть запись\u2026\u00bb проигрывает файл.',
    badQuery: 'Часть адреса не читается ({parts}) и пропущена.',
    endAsk: 'Конец?',
    close: 'Закрыть',
    endTip: 'End завершает программу: нажмите ещё раз, чтобы отправить',
    demoMaxwell: 'Распределение Максвелла',
    demoBarometric: 'Барометрическое распределение',
    demoClick: 'Столкновения на слух',
    demoMaxwellNote: '25 дисков без тяжести: гистограмма vx заполняется под кривой Максвелла',
    demoBarometricNote: '25 дисков поменьше при сильной тяжести: высоты убывают вместе с ' +
      'барометрической кривой',
    demoClickNote: 'три диска и Sound = 1: щелчок при каждом столкновении двух из них',
    about: `
<h2>Что это</h2>
<p>В ящике от 1 до 25 твёрдых дисков. Они летают под действием тяжести и упруго сталкиваются
друг с другом и со стенками; движение рассчитывается точно, от столкновения к столкновению.
Рядом с ящиком программа показывает скорости дисков (Vx и Vy), гистограмму горизонтальной
скорости vx с кривой Максвелла и гистограмму высот y с барометрической кривой. Гистограммы
постепенно принимают форму кривых: так газ приходит к равновесию кинетической теории.</p>
<h2>Параметры</h2>
<dl>
<dt>R</dt><dd>радиус дисков (ширина ящика 256); при изменении опыт начинается заново</dd>
<dt>t</dt><dd>время, на которое газ продвигается за один кадр</dd>
<dt>g</dt><dd>ускорение тяжести, вниз; 0 \u2014 без тяжести</dd>
<dt>n</dt><dd>число дисков, от 1 до 25; при изменении опыт начинается заново</dd>
<dt>Sound</dt><dd>1: щелчок при каждом столкновении двух дисков, со следующего начала опыта</dd>
<dt>ih</dt><dd>гистограммы: 1 \u2014 только текущий кадр (так начинается каждый опыт);
3 \u2014 накопление кадр за кадром и кривая Максвелла; 2 \u2014 очистить один раз, дальше как 3;
0 \u2014 накопление как при 3, но без кривой Максвелла</dd>
</dl>
<h2>Клавиши</h2>
<dl>
<dt>Tab</dt><dd>переход к таблице; Enter, \u2191 и \u2193 \u2014 по её строкам (значение
запоминается при уходе со строки); Esc \u2014 выход из таблицы</dd>
<dt>Del</dt><dd>очистить экран; графики вернутся со следующим кадром</dd>
<dt>Space</dt><dd>перерисовать таблицу</dd>
<dt>End</dt><dd>конец программы</dd>
<dt>Pause</dt><dd>остановить всё до следующей клавиши</dd>
<dt>Alt-F5, Alt-F8</dt><dd>начать и закончить запись клавиш; \u00abСсылка на запись\u00bb
превращает её в ссылку</dd>
</dl>
<p>Без клавиатуры кнопка \u00abКлавиши\u00bb показывает клавиши на экране.</p>
<h2>С чего начать</h2>
<ul id="demos"></ul>
<p>Каждый опыт сам вводит свои значения в таблицу с начала программы; затем клавиши снова
ваши. <code>?lang=en</code> \u2014 страница и программа по-английски.</p>
`,
  },
};

export { TEXTS };
