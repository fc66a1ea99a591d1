#include "tesslarmain.h"

#include "fileerrors.h"
#include "latin1.h"
#include "map.h"
#include "mapfile.h"
#include "mapoptionnames.h"
#include "prompts.h"
#include "qx2editorwidget.h"
#include "wholefile.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QListWidget>
#include <QProgressDialog>
#include <QThreadPool>
#include <QUrl>

#include <condition_variable>
#include <mutex>

namespace {

// zlib level 4 (Qt's PNG quality 59): the fastest level whose pictures of
// tile maps stay within 10 percent of the default level's size.
constexpr int PictureQuality = 59;

// The page is UTF-8 throughout; every text in it is escaped.
QByteArray Html(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray MapText(const std::string& text)
{
    return Html(fromLatin1String(text));
}

// Encoded in memory and written whole: a picture is there complete or not
// at all.
bool SavePicture(const QImage& image, const QString& path)
{
    if (image.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(PictureQuality);
    if (!writer.write(image))
        return false;
    buffer.close();
    return bool(WriteWholeFile(path, png));
}

// Encodes the pictures on other threads while the window reads and draws
// the next maps: encoding is most of a report's time. The pictures waiting
// or being encoded hold at most Budget bytes, or one picture when it alone
// is larger.
class PictureWriter {
public:
    ~PictureWriter() { pool.waitForDone(); }

    void add(const QImage& image, const QString& path)
    {
        const qint64 size = image.sizeInBytes();
        {
            std::unique_lock<std::mutex> lock(mutex);
            written.wait(lock, [&] { return pending == 0 || pending + size <= Budget; });
            pending += size;
        }
        pool.start([this, image, path, size] {
            bool saved = false;
            try {
                saved = SavePicture(image, path);
            } catch (const std::exception&) {
                // Counted as not written, like any other failure.
            }
            std::lock_guard<std::mutex> lock(mutex);
            pending -= size;
            if (!saved)
                ++failures;
            written.notify_all();
        });
    }

    // Waits for every picture; the number that could not be written.
    int finish()
    {
        pool.waitForDone();
        std::lock_guard<std::mutex> lock(mutex);
        return failures;
    }

private:
    static constexpr qint64 Budget = qint64(512) << 20;

    QThreadPool pool;
    std::mutex mutex;
    std::condition_variable written;
    qint64 pending = 0;
    int failures = 0;
};

// The name of the default report: the script's name with ".html" for its
// suffix. Only a dot in the file name starts a suffix, not one in a folder.
QString DefaultReportPath(const QString& scriptPath)
{
    const int dot = scriptPath.lastIndexOf(QLatin1Char('.'));
    const int slash = scriptPath.lastIndexOf(QLatin1Char('/'));
    const QString stem = dot > slash ? scriptPath.left(dot) : scriptPath;
    return stem + QStringLiteral(".html");
}

}

void TesslarMain::onReportAction()
{
    // The progress dialog lets the event loop run, which could bring the
    // action back here.
    if (m_currentGameScript.isEmpty() || m_reportRunning)
        return;
    const QString reportPath = Prompts::Current().saveFileName(
        this, tr("Save Report..."), DefaultReportPath(m_currentGameScript), tr("HTML Source (*.html)"),
        QStringLiteral("html"));
    if (reportPath.isEmpty())
        return;

    QAction* const locked[] = { m_actions[ActReport], m_actions[ActCloseGame], m_actions[ActReloadScript] };
    const bool reloadEnabled = m_actions[ActReloadScript]->isEnabled();
    m_reportRunning = true;
    for (QAction* action : locked)
        action->setEnabled(false);
    try {
        writeReport(reportPath);
    } catch (const std::exception& error) {
        Prompts::Current().critical(this, tr("Error creating report"), errorText(error));
    }
    m_reportRunning = false;
    const bool loaded = !m_currentGameScript.isEmpty();
    m_actions[ActReport]->setEnabled(loaded);
    m_actions[ActCloseGame]->setEnabled(loaded);
    m_actions[ActReloadScript]->setEnabled(reloadEnabled);
}

void TesslarMain::writeReport(const QString& reportPath)
{
    const QStringList inputs = reportInputs();
    const int mapCount = m_mapList->count();

    QProgressDialog progress(this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setLabelText(tr("Generating HTML report.  Please be patient..."));
    progress.setRange(0, mapCount + 1);
    progress.setMinimumDuration(2000);
    QElapsedTimer timer;
    timer.start();
    // A box shown while the window-modal progress dialog is up (its own
    // timer brings it up during the box) sits behind it, blocked: the
    // dialog goes first.
    auto box = [&](void (Prompts::*show)(QWidget*, const QString&, const QString&), const QString& title,
                   const QString& text) {
        progress.reset();
        (Prompts::Current().*show)(this, title, text);
    };

    // Built in memory and written whole at the end, so that a failed write
    // is never a success and an earlier report stays until the new one is
    // there. A stopped report still leaves the part written so far.
    QByteArray page;
    auto writeError = [&](const QString& error, const WholeFileWrite& written = {}) {
        box(&Prompts::critical, tr("Error creating report"),
            WithReason(tr("Error creating report: Could not write HTML report %1: %2").arg(reportPath, error),
                       written));
    };
    auto finishPage = [&] {
        const WholeFileWrite written = WriteWholeFile(reportPath, page);
        if (!written)
            writeError(written.error, written);
        return bool(written);
    };
    // A page that has no folder to go to is said before any work.
    if (!QFileInfo(QFileInfo(reportPath).absolutePath()).isDir()) {
        writeError(tr("The folder %1 does not exist.").arg(QFileInfo(reportPath).absolutePath()));
        return;
    }

    const QByteArray scriptName = Html(QFileInfo(m_currentGameScript).fileName());
    page += "<html>\n<head><meta charset=\"utf-8\"><title>Levelset Report for " + scriptName
            + "</title></head>\n\n";
    page += "<body>\n<h1 align=\"center\">Levelset Report for " + scriptName + "</h1>\n";

    const QFileInfo reportInfo(reportPath);
    const QString folderName = reportInfo.baseName() + QStringLiteral("_mapimg");
    const QString folderPath = reportInfo.absolutePath() + QDir::separator() + folderName;
    QDir imageFolder(reportInfo.absolutePath());
    imageFolder.mkdir(folderName);
    if (!imageFolder.cd(folderName)) {
        box(&Prompts::critical, tr("Error creating report"),
                                    tr("Error creating report: Could not create level image folder"));
        finishPage();
        return;
    }
    const QString folderRef = QString::fromLatin1(QUrl::toPercentEncoding(folderName));

    bool complete = true;
    PictureWriter pictures;
    for (int number = 1; number <= mapCount; ++number) {
        if (reportInputs() != inputs) {
            box(&Prompts::critical,
                tr("Error creating report"),
                tr("Error creating report: The game's map list changed while the report was being written"));
            complete = false;
            break;
        }
        const QString mapPath = m_mapList->item(number - 1)->data(Qt::UserRole).toString();
        qx2::MapRef map = qx2::MapRef::Adopt(new qx2::Map);
        try {
            qx2::ReadMapFile(mapPath, *map);
        } catch (const std::exception& error) {
            box(&Prompts::critical, tr("Error loading map"), qxl::ReadFailureText(mapPath, error));
            complete = false;
            break;
        }

        const QString picture = QString::number(number);
        page += reportSection(number, *map, QStringLiteral("%1/map%2.png").arg(folderRef, picture));
        QImage image;
        {
            // Gone before the picture is encoded: its tile buffer is as
            // large as the picture.
            QX2EditorWidget view;
            view.setTileset(m_currentTileset);
            view.setMap(map.get());
            image = view.renderReport();
        }
        map = qx2::MapRef();
        pictures.add(image, QStringLiteral("%1/map%2.png").arg(folderPath, picture));
        image = QImage();

        progress.setValue(number);
        QCoreApplication::processEvents();
        if (progress.wasCanceled()) {
            complete = false;
            break;
        }
    }
    // The pictures of the maps in the page are all there before it is.
    const int failedPictures = pictures.finish();
    if (!complete) {
        finishPage();
        return;
    }

    page += "</body>\n</html>\n";
    if (!finishPage())
        return;
    const QString seconds = QString::number(timer.elapsed() / 1000.0, 'f', 2);
    if (failedPictures == 0) {
        box(&Prompts::information, tr("Report Complete"), tr("Generated report in %1 sec").arg(seconds));
    } else {
        box(
            &Prompts::warning, tr("Report Incomplete"),
            tr("Generated report in %1 sec, but %n map picture(s) could not be written.", nullptr, failedPictures)
                .arg(seconds));
    }
}

QByteArray TesslarMain::reportSection(int number, const qx2::Map& map, const QString& imageRef) const
{
    auto choice = [this](int value, const char* const names[MapOptionNames::Count]) {
        if (value >= 0 && value < MapOptionNames::Count)
            return QString::fromLatin1(names[value]);
        return tr("Unknown") + QStringLiteral(" (%1)").arg(value);
    };

    QByteArray section = "<hr />\n<h2>Level " + QByteArray::number(number) + "</h2>\n<pre>\n";
    // An empty text leaves out its row.
    auto optional = [&section](const char* label, const std::string& text) {
        if (!text.empty())
            section += label + MapText(text) + '\n';
    };
    optional("<b>Title:</b>    ", map.title);
    optional("<b>Author:</b>   ", map.author);
    optional("<b>Lock:</b>     ", map.lock);
    optional("<b>Version:</b>  ", map.editorVersion);

    const qx2::MapData& cells = map.mapData;
    const qx2::MapOption& option = map.option;
    section += "\n<b>Map Size:</b> " + Html(tr("%1 x %2").arg(cells.width).arg(cells.height));
    section += "\n<b>Quibs:</b>    " + Html(formatQuibs(cells.countQuibs()));
    section += "\n<b>Points:</b>   " + Html(formatPoints(cells.countPoints()));
    section += "\n<b>Time:</b>     " + QByteArray::number(option.timeLimit);
    section += "\n<b>View:</b>     " + Html(choice(option.view, MapOptionNames::ReportViews));
    section += "\n<b>Blobs:</b>    " + Html(choice(option.blobPattern, MapOptionNames::Blobs));
    section += "\n<b>Options:</b>\n";
    if (option.hideLogic)
        section += "\tHide Logic\n";
    if (option.qx1Boots)
        section += "\tQX1 Boots\n";
    if (option.optionFlag5)
        section += "\tRead Only\n";

    optional("\n<b>Clue:</b>\n", map.clue);
    optional("\n<b>Notes:</b>\n", map.note);

    section += "\n</pre>\n<img src=\"" + Html(imageRef) + "\" />\n";
    section += "<p style=\"page-break-after: always;\">&nbsp;</p>\n";
    return section;
}

QStringList TesslarMain::reportInputs() const
{
    QStringList inputs { m_currentGameScript };
    for (int row = 0; row < m_mapList->count(); ++row)
        inputs << m_mapList->item(row)->data(Qt::UserRole).toString();
    return inputs;
}
