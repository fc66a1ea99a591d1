// The resource table reader against an independent one, on the genuine
// Win16 font files that the system's font packages ship.
#include "bufferstream.h"
#include "resourcedirectory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One resource as either reader reports it, with offset and size in bytes. Whole lists are
// compared through operator==, so the order of the entries counts too.
struct Listed {
    QString type;
    QString name;
    qint64 offset;
    qint64 size;
    bool operator==(const Listed& o) const
    {
        return type == o.type && name == o.name && offset == o.offset && size == o.size;
    }
};

// Returns an empty array when the program does not start, runs longer than 60 seconds or exits
// with an error, so callers cannot tell failure from empty output.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

QVector<Listed> ListWithTool(const QString& tool, const QString& path)
{
    QVector<Listed> list;
    // Types and names may come in single quotes; the back references demand the same closing
    // quote, or none. The offset is hexadecimal and the size decimal, so offset=0x1a0 size=64
    // gives 416 and 64.
    static const QRegularExpression line(
        "^--type=('?)(.*?)\\1 --name=('?)(.*?)\\3 \\[.*offset=0x([0-9a-f]+) size=(\\d+)\\]$");
    for (const QString& text : QString::fromLatin1(Run(tool, { "-l", path })).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            list.push_back({ m.captured(2), m.captured(4), m.captured(5).toLongLong(nullptr, 16), m.captured(6).toLongLong() });
    }
    return list;
}

// Drops the bit that marks a numeric type: 0x8008 becomes 8, the form the tool prints and takes.
QString TypeName(uint16_t typeId)
{
    return QString::number(typeId & 0x7FFF);
}

QVector<Listed> ListOurs(const Win16::ResourceDirectory& directory)
{
    QVector<Listed> list;
    for (const Win16::ResourceGroup& group : directory.groups) {
        for (const Win16::Resource& r : group.resources) {
            // The table counts in units; both values are widened before the shift, as a 16-bit
            // count shifted by the alignment can outgrow 16 bits.
            list.push_back({ TypeName(group.typeId), QString::fromStdString(r.name()),
                             qint64(r.offset) << directory.alignShift, qint64(r.length) << directory.alignShift });
        }
    }
    return list;
}

QByteArray Bytes(const Win16::RcBlob& blob)
{
    return QByteArray(reinterpret_cast<const char*>(blob.data.get()), int(blob.size));
}

}

class TestWrestool : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other tests, and a skip here skips them all. It fills tool and
    // files, which both tests rely on.
    void initTestCase()
    {
        tool = QStandardPaths::findExecutable("wrestool");
        if (tool.isEmpty())
            QSKIP("wrestool (icoutils) is not installed");
        const QString dpkg = QStandardPaths::findExecutable("dpkg");
        if (!dpkg.isEmpty()) {
            // dpkg lists the directories of a package along with its files, hence the isFile
            // check.
            for (const QString& line : QString::fromLocal8Bit(Run(dpkg, { "-L", "fonts-wine" })).split('\n')) {
                if (line.endsWith(".fon", Qt::CaseInsensitive) && QFileInfo(line).isFile())
                    files << line;
            }
        }
        if (files.isEmpty())
            QSKIP("no Win16 font files (fonts-wine) are installed");
    }

    void sameListAndBytes()
    {
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            qxl::BufferStream stream;
            stream.setFrom(bytes.constData(), size_t(bytes.size()));
            Win16::ResourceDirectory directory;
            QVERIFY2(directory.read(&stream), qPrintable(path));
            const QVector<Listed> ours = ListOurs(directory);
            // Without this, a failed run of the tool would give an empty list that matches an
            // empty one of ours.
            QVERIFY2(!ours.isEmpty(), qPrintable(path));
            QVERIFY2(ours == ListWithTool(tool, path), qPrintable(path));
            for (const Win16::ResourceGroup& group : directory.groups) {
                for (const Win16::Resource& r : group.resources) {
                    // --raw asks for the stored bytes as they are, without turning them into a
                    // standalone file format.
                    const QByteArray theirs = Run(tool, { "-x", "--raw", "-t", TypeName(group.typeId), "-n",
                                                          QString::fromStdString(r.name()), path });
                    QVERIFY2(Bytes(directory.loadResource(r, &stream)) == theirs,
                             qPrintable(path + " " + QString::fromStdString(r.name())));
                }
            }
        }
    }

    // A grown resource: the other tool finds every moved resource intact.
    void replaceWithLarger()
    {
        QTemporaryDir dir;
        int replaced = 0;
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            qxl::BufferStream stream;
            stream.setFrom(bytes.constData(), size_t(bytes.size()));
            Win16::ResourceDirectory directory;
            QVERIFY(directory.read(&stream));

            // The first entry of the table with another one behind it.
            Win16::Resource* changed = nullptr;
            for (Win16::ResourceGroup& group : directory.groups) {
                for (Win16::Resource& r : group.resources) {
                    for (const Listed& other : ListOurs(directory)) {
                        // Keeps the first match, as changed is no longer null afterwards. The
                        // pointer leads into the directory itself, because updateResource needs
                        // its own entry and not a copy.
                        if (!changed && other.offset > (qint64(r.offset) << directory.alignShift))
                            changed = &r;
                    }
                }
            }
            if (!changed)
                continue;
            // The contents have to be saved before the update moves them. Offset and size are left
            // at 0, as only type and name are used to find each resource again.
            QVector<QPair<Listed, QByteArray>> before;
            for (const Win16::ResourceGroup& group : directory.groups) {
                for (const Win16::Resource& r : group.resources) {
                    if (r.offset > changed->offset) {
                        before.push_back({ { TypeName(group.typeId), QString::fromStdString(r.name()), 0, 0 },
                                           Bytes(directory.loadResource(r, &stream)) });
                    }
                }
            }
            QVERIFY(!before.isEmpty());
            Win16::RcBlob blob = directory.loadResource(*changed, &stream);
            // The loaded blob already fills whole units, so 300 more bytes are bound to push the
            // later resources on.
            QByteArray larger = Bytes(blob) + QByteArray(300, '\x5c');
            Win16::RcBlob bigger(uint32_t(larger.size()));
            memcpy(bigger.data.get(), larger.constData(), size_t(larger.size()));
            QVERIFY(directory.updateResource(*changed, &stream, bigger));

            const QString out = dir.filePath(QFileInfo(path).fileName());
            QFile result(out);
            QVERIFY(result.open(QIODevice::WriteOnly));
            result.write(reinterpret_cast<const char*>(stream.data), qint64(stream.length));
            // Closing writes out what QFile still buffers, before the tool opens the file.
            result.close();

            // The changed resource is checked through its listed offset and size; the loop below
            // compares the contents of the moved ones.
            QVERIFY2(ListOurs(directory) == ListWithTool(tool, out), qPrintable(out));
            for (const auto& moved : before) {
                const QByteArray theirs = Run(tool, { "-x", "--raw", "-t", moved.first.type, "-n", moved.first.name, out });
                QVERIFY2(theirs == moved.second, qPrintable(out + " " + moved.first.name));
            }
            ++replaced;
        }
        // Files without a resource behind another are passed over, so at least one must have been
        // changed for the test to mean anything.
        QVERIFY(replaced > 0);
    }

private:
    QString tool;
    QStringList files;
};

QTEST_GUILESS_MAIN(TestWrestool)
#include "tst_wrestool.moc"
