// Loading map notes and a game script into the highlighting script editor,
// beside loading the same text into a plain QPlainTextEdit. After the run one
// line per text gives highlighted load / plain load as a ratio of real time.

#include "qx2scripteditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringList>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include "ratioreporter.h"

namespace {

// Notes as the map editor writes them: a short script section, then one
// "[CLUE]" section per clue tile.
QString NotesText(int sections)
{
    QStringList lines;
    lines << "[com]" << "goto #end ; skip the intro" << "level 3" << "#end";
    for (int i = 0; i < sections; ++i) {
        lines << "[CLUE]";
        lines << QString("Clue %1: the key lies behind the wall, %2 steps east.").arg(i).arg(i % 17);
    }
    return lines.join('\n');
}

// A game script of the given number of lines, mixing every kind of token.
QString ScriptText(int lines)
{
    static const char* const templates[] = {
        "map \"levels/level%1.q2m\"",
        "#stage%1",
        "goto #stage%1 ; back to the start",
        "do tleft = 300 + %1",
        "script \"Score: %5d after %1 moves\"",
        "    level %1 // indented",
        "chain male female",
        "",
    };
    const int kinds = int(sizeof(templates) / sizeof(templates[0]));
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QString(templates[i % kinds]).arg(i);
    return out.join('\n');
}

void Load(benchmark::State& state, QPlainTextEdit* editor, const QString& text)
{
    for (auto _ : state) {
        editor->setPlainText(text);
        // Lines whose state changed are re-highlighted from the event loop.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor->document()->blockCount());
    }
    editor->clear();
    state.counters["lines"] = double(text.count('\n') + 1);
}


}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QPlainTextEdit plain;
    QX2ScriptEditor notesEditor(QX2ScriptEditor::ModeNotes, nullptr);
    QX2ScriptEditor scriptEditor(QX2ScriptEditor::ModeScript, nullptr);

    const std::pair<std::string, QString> notes { "notes20000", NotesText(20000) };
    const std::pair<std::string, QString> script { "script20000", ScriptText(20000) };
    benchmark::RegisterBenchmark(("plain/" + notes.first).c_str(), Load, &plain, notes.second)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("highlight/" + notes.first).c_str(), Load, &notesEditor, notes.second)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("plain/" + script.first).c_str(), Load, &plain, script.second)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("highlight/" + script.first).c_str(), Load, &scriptEditor, script.second)
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    if (!RunWithRatios(argc, argv, reporter))
        return 1;

    for (const auto& name : { notes.first, script.first }) {
        const double highlighted = reporter.mean("highlight/" + name);
        const double loaded = reporter.mean("plain/" + name);
        if (highlighted > 0 && loaded > 0)
            std::printf("%s: highlight/plain %.2f\n", name.c_str(), highlighted / loaded);
    }
    return 0;
}
