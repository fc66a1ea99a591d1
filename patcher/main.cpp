#include "hexmendermain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnex"));
    QCoreApplication::setApplicationName(QStringLiteral("Hexmender"));

    // The icons live in a static library; the window registers them too,
    // but the application icon is wanted first.
    Q_INIT_RESOURCE(hexmender);
    QIcon icon(QStringLiteral(":/icons/sock-48.png"));
    icon.addFile(QStringLiteral(":/icons/sock-32.png"));
    icon.addFile(QStringLiteral(":/icons/sock-24.png"));
    icon.addFile(QStringLiteral(":/icons/sock-16.png"));
    app.setWindowIcon(icon);

    HexmenderMain window;
    window.show();
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        window.loadFile(arguments.at(1));
    return app.exec();
}
