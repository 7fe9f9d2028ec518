/*
 * Generates small media files on demand by running the ffmpeg command into a temporary folder, and
 * returns their paths. Each public maker builds a file name from its parameters, plus an ffmpeg
 * argument list, and passes both to make. make skips the run when a non-empty file of that name
 * already exists, so repeated calls with the same parameters reuse one file. Text side files
 * (subtitles, chapter metadata, playlist) are written through writeText before the ffmpeg run that
 * reads them. Failures are only warned about: each maker returns its path whether or not the file
 * was made.
 */
#include "support/test_media.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

// QTemporaryDir replaces the trailing XXXXXX with unique characters. The ffmpeg lookup happens
// once here, and isValid combines it with the folder's creation.
TestMedia::TestMedia() : dir_(QDir::temp().filePath(QStringLiteral("tolvane-media-XXXXXX"))) {
    ffmpegFound_ = !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QString TestMedia::make(const QString& name, const QStringList& arguments) {
    const QString path = dir_.filePath(name);
    // A missing file also has size 0, so this one check covers both a file never made and an empty
    // one left by a failed run.
    if (QFileInfo(path).size() > 0)
        return path;
    QProcess ffmpeg;
    // ffmpeg's error output goes straight to the test's own; with loglevel error, only real errors
    // show there.
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -nostdin keeps ffmpeg from waiting on terminal input. -y lets it overwrite an empty leftover
    // file instead of stopping to ask.
    QStringList all{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    // The output path goes last, after every input and encoding option, as ffmpeg expects.
    all << arguments << path;
    ffmpeg.start(QStringLiteral("ffmpeg"), all);
    // Waits up to 60 s. A timeout or non-zero exit only warns, and the path is returned either
    // way.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        qWarning("ffmpeg could not make %s", qPrintable(name));
    return path;
}

// Two decimals give the name and the duration the same text: 2.0 becomes "2.00", so the file is
// "pattern 2.00 s.mp4". Durations that round alike share one file.
static QString secondsText(double seconds) {
    return QString::number(seconds, 'f', 2);
}

// -g 25 puts a key frame every second at 25 frames a second. -shortest ends the file with the
// shorter of the picture and the tone.
QString TestMedia::video(double seconds) {
    const QString s = secondsText(seconds);
    return make(QStringLiteral("pattern %1 s.mp4").arg(s),
                {"-f",       "lavfi",
                 "-i",       QStringLiteral("testsrc2=size=160x120:rate=25:duration=%1").arg(s),
                 "-f",       "lavfi",
                 "-i",       QStringLiteral("sine=frequency=440:duration=%1").arg(s),
                 "-c:v",     "libx264",
                 "-preset",  "ultrafast",
                 "-g",       "25",
                 "-pix_fmt", "yuv420p",
                 "-c:a",     "aac",
                 "-b:a",     "48k",
                 "-shortest"});
}

QString TestMedia::silentVideo(double seconds) {
    const QString s = secondsText(seconds);
    return make(QStringLiteral("silent pattern %1 s.mp4").arg(s),
                {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=160x120:rate=25:duration=%1").arg(s),
                 "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p"});
}

// Colours as 0xRRGGBB, in the order the graph in quadrants stacks them: top left, top right,
// bottom left, bottom right.
const unsigned TestMedia::kQuadrants[4] = {0xd02020, 0x20c020, 0x2030d0, 0xe0e0e0};

// At scale 1 each quadrant is 80x60, stacked into 160x120; at scale 16 the whole is 2560x1920.
// Swapped reads kQuadrants[3 - i], so q0 takes 0xe0e0e0. Each colour is padded to six hex digits.
QString TestMedia::quadrants(bool swapped, int scale) {
    QString graph;
    for (int i = 0; i < 4; ++i)
        graph += QStringLiteral("color=c=0x%1:s=%2x%3:r=25:d=4[q%4];")
                     .arg(kQuadrants[swapped ? 3 - i : i], 6, 16, QLatin1Char('0'))
                     .arg(80 * scale)
                     .arg(60 * scale)
                     .arg(i);
    // The scale step converts the pixels with the matrix that the -colorspace tag in the make call
    // names, BT.601 when swapped, in limited range.
    graph += QStringLiteral("[q0][q1]hstack[top];[q2][q3]hstack[bottom];[top][bottom]vstack,"
                            "scale=out_color_matrix=%1:out_range=tv,format=yuv420p")
                 .arg(swapped ? "bt601" : "bt709");
    // BT.709 primaries either way: the software scaler maps SD primaries onto HD ones (as the engine's own
    // software outputs do), the OpenGL path does not; what is checked is the matrix read from the tags.
    return make(QStringLiteral("quadrants%1 x%2.mp4").arg(swapped ? " swapped" : "").arg(scale),
                {"-filter_complex", graph, "-c:v", "libx264", "-preset", "ultrafast", "-colorspace",
                 swapped ? "smpte170m" : "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                 "-color_range", "tv"});
}

// FFV1 with 4:4:4 has no chroma halving, so widths and heights such as 3x7 or 1x1 still encode;
// Matroska carries FFV1.
QString TestMedia::oddSized(int width, int height) {
    return make(QStringLiteral("pattern %1x%2.mkv").arg(width).arg(height),
                {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-vf",
                 QStringLiteral("scale=%1:%2").arg(width).arg(height), "-c:v", "ffv1", "-pix_fmt",
                 "yuv444p"});
}

QString TestMedia::mp3(double seconds) {
    const QString s = secondsText(seconds);
    return make(QStringLiteral("tone %1 s.mp3").arg(s),
                {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=660:duration=%1").arg(s), "-c:a",
                 "libmp3lame", "-b:a", "64k"});
}

QString TestMedia::wav(double seconds) {
    const QString s = secondsText(seconds);
    return make(
        QStringLiteral("tone %1 s.wav").arg(s),
        {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=880:duration=%1:sample_rate=22050").arg(s)});
}

// Cached like make: a non-empty file is reused.
QString TestMedia::truncatedVideo() {
    const QString path = dir_.filePath(QStringLiteral("truncated.mp4"));
    if (QFileInfo(path).size() > 0)
        return path;
    // Shares the file of video() at its default 2 s. If that file cannot be opened, nothing is
    // written, and the next call tries again.
    QFile whole(video(2.0));
    QFile half(path);
    if (whole.open(QIODevice::ReadOnly) && half.open(QIODevice::WriteOnly))
        half.write(whole.read(whole.size() / 2));
    return path;
}

// Unlike make, this rewrites the file on every call.
QString TestMedia::writeText(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    return path;
}

QString TestMedia::languages() {
    // Six blocks in English, two in French: each shows as its own amount of white.
    const QByteArray cue = "1\n00:00:00,000 --> 00:00:06,000\n";
    // The subtitle files are written before make, because ffmpeg reads them as inputs 3 and 4.
    // Each -map takes all streams of one input, so output audio 0 is the 440 Hz tone (eng) and
    // audio 1 the 880 Hz tone (fra).
    const QString eng = writeText(QStringLiteral("eng.srt"), cue + QByteArray("\u2588").repeated(6) + '\n');
    const QString fra = writeText(QStringLiteral("fra.srt"), cue + QByteArray("\u2588").repeated(2) + '\n');
    // The same-named subtitle beside it, which comes with the file: four blocks.
    writeText(QStringLiteral("languages.srt"), cue + QByteArray("\u2588").repeated(4) + '\n');
    return make(QStringLiteral("languages.mkv"), {"-f",
                                                  "lavfi",
                                                  "-i",
                                                  "color=c=black:size=160x120:rate=25:duration=6",
                                                  "-f",
                                                  "lavfi",
                                                  "-i",
                                                  "sine=frequency=440:duration=6",
                                                  "-f",
                                                  "lavfi",
                                                  "-i",
                                                  "sine=frequency=880:duration=6",
                                                  "-i",
                                                  eng,
                                                  "-i",
                                                  fra,
                                                  "-map",
                                                  "0",
                                                  "-map",
                                                  "1",
                                                  "-map",
                                                  "2",
                                                  "-map",
                                                  "3",
                                                  "-map",
                                                  "4",
                                                  "-c:v",
                                                  "libx264",
                                                  "-preset",
                                                  "ultrafast",
                                                  "-pix_fmt",
                                                  "yuv420p",
                                                  "-c:a",
                                                  "libvorbis",
                                                  "-c:s",
                                                  "srt",
                                                  "-metadata:s:a:0",
                                                  "language=eng",
                                                  "-metadata:s:a:1",
                                                  "language=fra",
                                                  "-metadata:s:s:0",
                                                  "language=eng",
                                                  "-metadata:s:s:1",
                                                  "language=fra"});
}

// With TIMEBASE 1/1000, the loop gives chapters 0–4000, 4000–8000 and 8000–12000 ms, matching the
// 12 s source.
QString TestMedia::chapters() {
    QByteArray meta = ";FFMETADATA1\n";
    for (int i = 0; i < 3; ++i)
        meta += QStringLiteral("[CHAPTER]\nTIMEBASE=1/1000\nSTART=%1\nEND=%2\ntitle=Part %3\n")
                    .arg(i * 4000)
                    .arg(i * 4000 + 4000)
                    .arg(i + 1)
                    .toUtf8();
    const QString chapters = writeText(QStringLiteral("chapters.txt"), meta);
    // -map_chapters 1 takes the chapters from input 1, the metadata file, not from the generated
    // picture.
    return make(QStringLiteral("chapters.mkv"),
                {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=12", "-i", chapters,
                 "-map_chapters", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt",
                 "yuv420p"});
}

QString TestMedia::colourList() {
    QByteArray list;
    // Each clip goes through make, so it is cached. Its full path becomes one line of the
    // playlist.
    for (const char* colour : {"red", "green", "blue"}) {
        const QString name = QStringLiteral("%1.mp4").arg(QLatin1String(colour));
        list += make(name, {"-f", "lavfi", "-i",
                            QStringLiteral("color=c=%1:size=160x120:rate=25:duration=4").arg(colour), "-c:v",
                            "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"})
                    .toUtf8() +
                '\n';
    }
    return writeText(QStringLiteral("colours.m3u"), list);
}

QString TestMedia::textFile() {
    // The content is fixed, so rewriting it on each call changes nothing.
    const QString path = dir_.filePath(QStringLiteral("Read me.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("Not a media file: the player shows why it cannot play it.\n");
    return path;
}

QString TestMedia::emptyFile() {
    const QString path = dir_.filePath(QStringLiteral("empty.mp4"));
    QFile file(path);
    // Opening for writing creates the file, and nothing is written, so it stays at zero bytes.
    file.open(QIODevice::WriteOnly);
    return path;
}

// Nothing in this class ever creates a file of this name.
QString TestMedia::missingFile() const {
    return dir_.filePath(QStringLiteral("no such file.mp4"));
}
