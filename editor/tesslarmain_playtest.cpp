#include "tesslarmain.h"

#include "bufferstream.h"
#include "errors.h"
#include "gamescript.h"
#include "latin1.h"
#include "map.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "qx2highscore.h"
#include "qx2save.h"
#include "settingsfile.h"
#include "settingskeys.h"
#include "testsetupdialog.h"
#include "wholefile.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace {

// The playtest game, its folders and the type of its high-score entry.
const QString PlaytestName = QStringLiteral("Tesslar-playtest");
const QString GamesFolder = QStringLiteral("data/games");
const QString SavesFolder = QStringLiteral("data/saves");
const QString SaveListName = QStringLiteral("save.q2l");
// The presence of this file is what tells RestoreSaveList that the game's own list was moved aside
// and has to come back.
const QString SaveListBackupName = QStringLiteral("save.q2l.Tesslar-backup");

// The save list points at the playtest's save, relative to the folder the
// game takes it from.
QByteArray PlaytestSaveList(bool separateSaves)
{
    // HoldsPlaytestSaveList recognises a leftover list by these exact texts. If they change, a
    // list written with the former text is no longer seen as the playtest's and stays in place.
    return separateSaves ? QByteArrayLiteral("Tesslar-playtest/save.q2s")
                         : QByteArrayLiteral("data/games/Tesslar-playtest/save.q2s");
}

// A dangling link is still an entry: it must not be written through.
bool EntryExists(const QString& path)
{
    // exists() follows a link and is false when its target is gone; isSymLink() looks at the link
    // itself.
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// A link in the playtest folder's place is removed as a link, never
// followed, so nothing outside the game's folders is ever deleted.
void RemovePlaytestFolder(const QDir& parent)
{
    const QString path = parent.filePath(PlaytestName);
    // isDir() follows links too, so the link test has to come first. A plain file of that name is
    // left alone, and a later mkdir() then fails on it.
    const QFileInfo entry(path);
    if (entry.isSymLink())
        QFile::remove(path);
    else if (entry.isDir())
        QDir(path).removeRecursively();
}

// Only regular files are read here: opening a pipe would wait for ever.
bool HoldsPlaytestSaveList(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(256);
    return text == PlaytestSaveList(true) || text == PlaytestSaveList(false);
}

// Puts the game's own save list back. Without a kept copy, a list that
// the playtest wrote where there was none is removed.
void RestoreSaveList(const QDir& games)
{
    const QString list = games.filePath(SaveListName);
    const QString backup = games.filePath(SaveListBackupName);
    // QFile::rename() does not replace an existing file, so the playtest's list has to go first.
    // If it cannot be removed, the kept copy stays where it is for a later attempt.
    if (QFileInfo::exists(backup)) {
        if (!EntryExists(list) || QFile::remove(list))
            QFile::rename(backup, list);
    } else if (HoldsPlaytestSaveList(list)) {
        QFile::remove(list);
    }
}

// A copy kept aside by a playtest that never ended, beside a list that the
// game has written since: neither may replace the other.
bool KeptListConflicts(const QDir& games)
{
    const QString list = games.filePath(SaveListName);
    return QFileInfo::exists(games.filePath(SaveListBackupName)) && EntryExists(list)
        && !HoldsPlaytestSaveList(list);
}

// What a playtest that never ended left behind. The kept copy goes back
// only over the playtest's own list; false when the game's newer list and
// the copy both stay.
bool RestoreInterruptedSaveList(const QDir& games)
{
    if (KeptListConflicts(games))
        return false;
    RestoreSaveList(games);
    return true;
}

// The playtest's save and high-score records, written whole; false after
// its box.
template <class Record>
bool WriteRecord(QWidget* parent, const Record& record, const QString& path, const QString& failure)
{
    QByteArray bytes;
    try {
        bytes = qxl::WrittenBytes(record);
    } catch (const qxl::RuntimeError& error) {
        Prompts::Current().critical(parent, TesslarMain::tr("Error"), failure.arg(path, qxl::ErrorText(error)));
        return false;
    }
    const WholeFileWrite written = WriteWholeFile(path, bytes);
    if (written.result == WholeFileWrite::NotOpened) {
        Prompts::Current().critical(parent, TesslarMain::tr("Error"), NotOpenedForWritingText(path, written));
        return false;
    }
    if (!written) {
        Prompts::Current().critical(parent, TesslarMain::tr("Error"), failure.arg(path, written.error));
        return false;
    }
    return true;
}

// Sets the lowest byte of both values and leaves the other bytes as SaveData initialises them, so
// first can go up to 255.
qx2::SaveData MakeSaveData(uint8_t first)
{
    qx2::SaveData data;
    data.data[0] = first; // 32-bit little-endian values at bytes 0 and 24
    data.data[24] = 1;
    return data;
}

// The playtest's application id and its compat-data folder name. The ids
// come from the settings; one that is not all digits is none, since it
// also names a folder.
struct SteamApp {
    QString id;
    QString compatName;
};

SteamApp SteamAppFor(const QString& executable)
{
    const char* key = nullptr;
    if (executable.contains(QLatin1String("quibs2"), Qt::CaseInsensitive))
        key = TestSettings::SecondGameAppId;
    else if (executable.contains(QLatin1String("quibs1"), Qt::CaseInsensitive))
        key = TestSettings::FirstGameAppId;
    QString id;
    if (key) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        id = SettingsFile().value(QLatin1String(key)).toString();
        if (!digits.match(id).hasMatch())
            id.clear();
    }
    return { id, id.isEmpty() ? QStringLiteral("not_qx") : id };
}

// A configured folder wins, then the first Steam folder in the standard data locations. Failing
// both, the setting comes back as it was, so the caller has to check the result again.
QString FindSteamRoot(const QString& configured)
{
    if (!configured.isEmpty() && QFileInfo(configured).isDir())
        return QDir(configured).absolutePath();
    for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QDir steam(location + QLatin1String("/Steam"));
        if (steam.exists())
            return steam.absolutePath();
    }
    return configured;
}

// The launcher of the newest Proton from 6 on under the Steam root, or
// `fallback`. Folders are taken in name order, so that of equal versions
// the same one wins every time; the build number is not compared.
QString FindProton(const QString& steamRoot, const QString& fallback)
{
    static const QRegularExpression versionText(
        QStringLiteral("^\\d{10} (?:proton|experimental)-(\\d+)\\.(\\d+)-(\\d+)b?\\n?$"));
    int bestMajor = 6;
    int bestMinor = -1;
    QString best = fallback;
    const QDir common(steamRoot + QLatin1String("/steamapps/common"));
    for (const QString& name : common.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(common.filePath(name) + QLatin1String("/version"));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        const QRegularExpressionMatch match = versionText.match(QString::fromUtf8(bytes));
        if (!match.hasMatch())
            continue;
        const int major = match.captured(1).toInt();
        const int minor = match.captured(2).toInt();
        if (major > bestMajor || (major == bestMajor && minor > bestMinor)) {
            bestMajor = major;
            bestMinor = minor;
            best = common.filePath(name) + QLatin1String("/proton");
        }
    }
    return best;
}

// A game without the saves-folder text keeps its saves beside its scripts;
// one that cannot be read is taken to have the folder.
bool UsesSavesFolder(const QString& executable)
{
    QFile file(executable);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Looks in the program's own bytes for the folder's path in backslash form. The answer decides
    // where the playtest's save goes and which path the save list holds.
    return file.readAll().contains("\\data\\saves\\");
}

void Relay(FILE* to, const QByteArray& bytes)
{
    fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    fflush(to);
}

}

void TesslarMain::onTestQuibs2()
{
    QX2EditorWidget* editor = currentEditor();
    if (!editor)
        return;
    Prompts& prompts = Prompts::Current();
    auto fail = [&](const QString& title, const QString& text) { prompts.critical(this, title, text); };

    if (m_testProcess) {
        fail(tr("Process already running"),
             tr("A Tesslar test process is already running.  Please close the running process before trying to "
                "start a new one"));
        return;
    }

    try {
        SettingsFile settings;
        const QString exeSetting = settings.value(QLatin1String(TestSettings::Quibs2Exe)).toString();
        if (exeSetting.isEmpty() || !QFileInfo(exeSetting).isFile()) {
            fail(tr("Could not find Quibs2 executable"),
                 tr("Could not find Brickbolt 2 executable.\nPlease configure Quibs2 in the Test Setup dialog."));
            return;
        }
        const QString executable = QFileInfo(exeSetting).absoluteFilePath();

        const QString steamRoot = FindSteamRoot(settings.value(QLatin1String(TestSettings::SteamRoot)).toString());
        if (steamRoot.isEmpty() || !QFileInfo(steamRoot).isDir()) {
            fail(tr("Could not find Steam Root"),
                 tr("Could not find Steam Root directory.\nPlease set the Steam Root in the Test Setup dialog."));
            return;
        }

        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty() || !QFileInfo::exists(python)) {
            fail(tr("Could not find Python 3"), tr("Could not find Python 3 executable.\nTry installing Python 3."));
            return;
        }

        QString proton = settings.value(QLatin1String(TestSettings::ProtonExe)).toString();
        if (proton.isEmpty() || !QFileInfo(proton).isFile())
            proton = FindProton(steamRoot, proton);
        if (proton.isEmpty() || !QFileInfo(proton).isFile()) {
            fail(tr("Could not find Proton"),
                 tr("Could not find Proton executable.\nIf it's your first time playtesting, try launching the "
                    "game via Proton first.\nOtherwise, please configure Proton in the Test Setup dialog."));
            return;
        }
        proton = QFileInfo(proton).absoluteFilePath();

        const bool separateSaves = UsesSavesFolder(executable);

        m_gameFolder = QFileInfo(executable).absolutePath();
        QDir games(m_gameFolder);
        if (!games.cd(GamesFolder)) {
            fail(tr("Could not find game data"), tr("Could not find game data relative to Quibs2 executable."));
            return;
        }
        // A list left aside by an interrupted playtest goes back first, so
        // that it is the one kept aside again below.
        if (!RestoreInterruptedSaveList(games)) {
            fail(tr("Error setting up playtest"), keptListText(games));
            return;
        }
        // Whatever fails from here on takes back what was written for the
        // playtest, and the game is not started.
        bool started = false;
        QString writtenAppId;
        const auto takeBack = qScopeGuard([&] {
            if (started)
                return;
            RemovePlaytestFolder(games);
            QDir saves(m_gameFolder);
            if (saves.cd(SavesFolder))
                RemovePlaytestFolder(saves);
            RestoreSaveList(games);
            if (!writtenAppId.isEmpty())
                QFile::remove(writtenAppId);
        });

        RemovePlaytestFolder(games);
        QDir playtest = games;
        if (!playtest.mkdir(PlaytestName) || !playtest.cd(PlaytestName)) {
            fail(tr("Error setting up playtest"),
                 tr("Could not create playtest directory in %1.  Do you have write access?")
                     .arg(games.absoluteFilePath(PlaytestName)));
            return;
        }

        const QString script = qx2::NewScriptText(PlaytestName) + QStringLiteral("map \"playtest.q2m\"\n");
        if (!saveScript(script, playtest.filePath(QStringLiteral("playtest.q2g"))))
            return;
        if (!saveMap(editor->map, playtest.filePath(QStringLiteral("playtest.q2m"))))
            return;

        qx2::QX2Save save;
        save.formatVersion = "7";
        save.file = "playtest.q2g";
        save.path = toLatin1String(QDir::toNativeSeparators(playtest.absolutePath()));
        save.game = MakeSaveData(2);
        qx2::QX2HighScore highScore;
        highScore.formatVersion = "7";
        highScore.entries.push_back({ "playtest.q2m", toLatin1String(PlaytestName), editor->map->title,
                                      MakeSaveData(6) });

        QDir saves = playtest;
        if (separateSaves) {
            saves = QDir(m_gameFolder);
            if (!saves.mkpath(SavesFolder) || !saves.cd(SavesFolder)) {
                fail(tr("Error"), tr("Could not find or create save data directory relative to Quibs2 executable."));
                return;
            }
            RemovePlaytestFolder(saves);
            const QString folder = saves.absoluteFilePath(PlaytestName);
            if (!saves.mkdir(PlaytestName) || !saves.cd(PlaytestName)) {
                fail(tr("Error"), tr("Could not create playtest saves directory at %1.").arg(folder));
                return;
            }
        }
        if (!WriteRecord(this, save, saves.filePath(QStringLiteral("save.q2s")),
                         tr("Failed to write save data to %1: %2")))
            return;
        if (!WriteRecord(this, highScore, saves.filePath(QStringLiteral("save.q2h")),
                         tr("Failed to write high score data to %1: %2")))
            return;

        // The game's own list is kept aside once; a copy already kept is
        // never overwritten. When it cannot be kept, it is not replaced.
        const QString saveList = games.filePath(SaveListName);
        const QString backup = games.filePath(SaveListBackupName);
        if (EntryExists(saveList) && !EntryExists(backup) && !QFile::rename(saveList, backup)) {
            fail(tr("Error"), NotOpenedForWritingText(saveList));
            return;
        }
        if (const WholeFileWrite written = WriteWholeFile(saveList, PlaytestSaveList(separateSaves)); !written) {
            fail(tr("Error"), written.result == WholeFileWrite::NotOpened
                                  ? NotOpenedForWritingText(saveList, written)
                                  : tr("Failed to write %1: %2").arg(saveList, written.error));
            return;
        }

        const SteamApp app = SteamAppFor(executable);
        const QDir gameFolder(m_gameFolder);
        const QString appIdFile = gameFolder.filePath(QStringLiteral("steam_appid.txt"));
        if (QFileInfo::exists(gameFolder.filePath(QStringLiteral("steam_api.dll"))) && !EntryExists(appIdFile)) {
            const WholeFileWrite written = WriteWholeFile(appIdFile, app.id.toLatin1());
            if (!written) {
                fail(tr("Error"), written.result == WholeFileWrite::NotOpened
                                      ? tr("Could not open steam_appid.txt for writing.")
                                      : tr("Failed to write %1: %2").arg(appIdFile, written.error));
                return;
            }
            writtenAppId = appIdFile;
        }

        QDir compatData(steamRoot + QLatin1String("/steamapps/compatdata"));
        if (!compatData.exists() || (!compatData.exists(app.compatName) && !compatData.mkdir(app.compatName))
            || !compatData.cd(app.compatName)) {
            fail(tr("Error"), tr("Could not find or create the Proton compat data path."));
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("STEAM_COMPAT_CLIENT_INSTALL_PATH"), steamRoot);
        environment.insert(QStringLiteral("STEAM_COMPAT_DATA_PATH"), compatData.absolutePath());
        environment.insert(QStringLiteral("SteamAppId"), app.id);
        environment.insert(QStringLiteral("SteamGameId"), app.id);

        auto* process = new QProcess(this);
        m_testProcess = process;
        connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                &TesslarMain::onProcessFinished);
        connect(process, &QProcess::errorOccurred, this, &TesslarMain::onProcessError);
        connect(process, &QProcess::readyReadStandardOutput, process,
                [process] { Relay(stdout, process->readAllStandardOutput()); });
        connect(process, &QProcess::readyReadStandardError, process,
                [process] { Relay(stderr, process->readAllStandardError()); });
        process->setProcessEnvironment(environment);
        // The child starts in the game's folder; the editor's own stays.
        process->setWorkingDirectory(m_gameFolder);
        // A start that fails is cleaned up by onProcessError.
        started = true;
        process->start(python, { proton, QStringLiteral("run"), executable }, QIODevice::ReadWrite);
    } catch (const std::exception& error) {
        fail(tr("Error"), errorText(error));
    }
}

void TesslarMain::onProcessError(QProcess::ProcessError error)
{
    // Other errors arrive while the game still runs; its end cleans up.
    if (error != QProcess::FailedToStart)
        return;
    // A process that never started sends no finished() signal, so the cleanup has to be called
    // from here.
    Prompts::Current().critical(this, tr("Error starting process"),
                                tr("Error starting test process.  Please check your settings and try again"));
    cleanUpPlaytest();
}

void TesslarMain::onProcessFinished(int, QProcess::ExitStatus)
{
    cleanUpPlaytest();
}

// Works from m_gameFolder and skips folders that are not there, as the saves folder may be with a
// game that keeps its saves beside its scripts.
void TesslarMain::cleanUpPlaytest()
{
    QDir games(m_gameFolder);
    QDir saves(m_gameFolder);
    const bool hasGames = games.cd(GamesFolder);
    if (hasGames)
        RemovePlaytestFolder(games);
    if (saves.cd(SavesFolder))
        RemovePlaytestFolder(saves);
    if (hasGames)
        RestoreSaveList(games);

    if (m_testProcess) {
        // Disconnected first so that no late signal comes back here. Deletion is put off because
        // this can run inside one of the process's own signals. The null pointer lets the next
        // playtest start.
        m_testProcess->disconnect();
        m_testProcess->deleteLater();
        m_testProcess = nullptr;
    }
}

bool TesslarMain::confirmStopPlaytest()
{
    if (!m_testProcess)
        return true;
    if (!Prompts::Current().askYesNo(this, tr("Test process running"),
                                     tr("A Tesslar test process is still running.  Closing Tesslar stops it.  "
                                        "Close anyway?")))
        return false;
    QProcess* process = m_testProcess;
    process->disconnect();
    process->terminate();
    // The game gets three seconds to end by itself, then it is killed and waited for up to three
    // more. The editor stands still during that time, about six seconds at the longest.
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
    cleanUpPlaytest();
    return true;
}

void TesslarMain::restoreInterruptedPlaytest()
{
    SettingsFile settings;
    const QString executable = settings.value(QLatin1String(TestSettings::Quibs2Exe)).toString();
    if (executable.isEmpty())
        return;
    QDir games(QFileInfo(executable).absolutePath());
    if (!games.cd(GamesFolder))
        return;
    if (RestoreInterruptedSaveList(games)) {
        settings.remove(QLatin1String(SettingsKeys::PlaytestKeptListTold));
        return;
    }
    // Said once for each kept copy, not at every start.
    const QString backup = games.filePath(SaveListBackupName);
    if (settings.value(QLatin1String(SettingsKeys::PlaytestKeptListTold)).toString() == backup)
        return;
    settings.setValue(QLatin1String(SettingsKeys::PlaytestKeptListTold), backup);
    Prompts::Current().warning(this, tr("Interrupted playtest"), keptListText(games));
}

QString TesslarMain::keptListText(const QDir& games)
{
    return tr("A playtest that did not end kept the game's save list aside as %1, and the game has written a "
              "new list to %2 since. Both are kept. Move one of them away before the next playtest.")
        .arg(games.filePath(SaveListBackupName), games.filePath(SaveListName));
}

void TesslarMain::onTestPixa()
{
    QX2EditorWidget* editor = currentEditor();
    if (!editor)
        return;
    QByteArray mapBytes;
    QString failure;
    try {
        mapBytes = qxl::WrittenBytes(*editor->map);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!failure.isNull()) {
        Prompts::Current().critical(this, tr("Error"), tr("Failed to write map to memory buffer: %1").arg(failure));
        return;
    }
    // qCompress puts the unpacked length in front of the zlib stream; the
    // player takes the plain stream.
    const QByteArray packed = qCompress(mapBytes, -1).mid(4).toBase64(QByteArray::Base64UrlEncoding);
    const QString address = TestSetupDialog::storedPixaUrl() + QLatin1String("?level=") + QString::fromLatin1(packed);
    if (!QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode)))
        Prompts::Current().critical(this, tr("Error"),
                                    tr("Could not open a web browser to test the level in Pixaweb."));
}
