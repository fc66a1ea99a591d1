#include "tesslarmain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnex"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesslar"));

    // The icons live in a static library; the window registers them too,
    // but the application icon is wanted first.
    Q_INIT_RESOURCE(editor);
    QIcon icon(QStringLiteral(":/icons/boot-32.png"));
    icon.addFile(QStringLiteral(":/icons/boot-24.png"));
    icon.addFile(QStringLiteral(":/icons/boot-16.png"));
    app.setWindowIcon(icon);

    TesslarMain window;
    window.show();
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        window.loadFile(arguments.at(1));
    return app.exec();
}
