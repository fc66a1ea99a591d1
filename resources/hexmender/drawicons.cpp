// Draws Hexmender's icons into the folder given as the argument. Not part
// of the build; the PNG files beside it are its output. To redraw them:
//   g++ -std=c++17 -fPIC drawicons.cpp $(pkg-config --cflags --libs Qt5Gui) -o drawicons
//   QT_QPA_PLATFORM=offscreen ./drawicons .
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Every icon is drawn on a 48 by 48 canvas and scaled to its size.
void Write(const QString& folder, const QString& name, int size, const std::function<void(QPainter&)>& draw)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the background must be cleared before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes and pen widths shrink together: at size 24 the factor is 0.5, and an outline of 2.5
    // becomes 1.25 pixels wide.
    painter.scale(size / 48.0, size / 48.0);
    draw(painter);
    // Ends the painting before the image is saved; the painter would otherwise still be active on
    // it.
    painter.end();
    image.save(QDir(folder).filePath(name));
}

QPen Outline(const QColor& colour, qreal width = 2.5)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A striped sock with a darned heel.
void Sock(QPainter& p)
{
    // The outline serves three times: for the fill, as the clip for the pattern, and for the final
    // stroke.
    QPainterPath sock;
    sock.moveTo(16, 3);
    sock.lineTo(32, 3);
    sock.lineTo(32, 27);
    sock.cubicTo(32, 31, 34, 33, 38, 34);
    sock.cubicTo(45, 36, 46, 45, 39, 45);
    sock.lineTo(18, 45);
    sock.cubicTo(9, 45, 7, 36, 12, 31);
    sock.cubicTo(15, 28, 16, 26, 16, 22);
    sock.closeSubpath();
    p.setPen(Outline(QColor(70, 40, 90)));
    p.setBrush(QColor(150, 90, 200));
    p.drawPath(sock);

    p.save();
    // The stripes and the heel are drawn larger than the sock and cut to its shape; the stripes
    // run from 14 to 34, while the cuff spans 16 to 32. The restore below lifts the clip again.
    p.setClipPath(sock);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 235, 250));
    p.drawRect(QRectF(14, 3, 20, 5));
    p.drawRect(QRectF(14, 11, 20, 3));
    p.setBrush(QColor(240, 180, 60));
    p.drawEllipse(QPointF(14, 39), 9, 8);
    p.setPen(QPen(QColor(150, 90, 30), 1.4));
    // Five upright and five level threads, three units apart, form the darning over the heel.
    for (int x = 8; x <= 20; x += 3)
        p.drawLine(QPointF(x, 31), QPointF(x, 47));
    for (int y = 33; y <= 45; y += 3)
        p.drawLine(QPointF(4, y), QPointF(24, y));
    p.restore();

    // The pattern has covered the inner half of the first outline, so the path is stroked again
    // without a fill.
    p.setPen(Outline(QColor(70, 40, 90)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sock);
}

// Edge and shutter are darker shades of the body colour, so one argument recolours the disk. The
// pen and brush stay changed afterwards, and a caller that draws on top sets its own.
void Floppy(QPainter& p, const QColor& body)
{
    QPainterPath disk;
    disk.moveTo(6, 6);
    disk.lineTo(36, 6);
    disk.lineTo(42, 12);
    disk.lineTo(42, 42);
    disk.lineTo(6, 42);
    disk.closeSubpath();
    p.setPen(Outline(body.darker(200)));
    p.setBrush(body);
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 240));
    p.drawRect(QRectF(13, 7.5, 20, 12));
    p.setBrush(body.darker(160));
    p.drawRect(QRectF(26, 9.5, 4, 8));
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(body.darker(200), 1.5));
    p.drawRect(QRectF(11, 26, 26, 14));
    p.setPen(QPen(QColor(160, 160, 170), 1.5));
    p.drawLine(QPointF(15, 31), QPointF(33, 31));
    p.drawLine(QPointF(15, 35), QPointF(29, 35));
}

void SaveDisk(QPainter& p)
{
    Floppy(p, QColor(60, 110, 190));
}

// The disk with a pencil: the executable is changed where it lies.
void SaveAs(QPainter& p)
{
    Floppy(p, QColor(60, 110, 190));
    p.save();
    // The pencil is built upright around the origin, then turned 45 degrees clockwise and moved.
    // Its point at (0, 12) lands near (25.5, 38.5), so it points to the lower left.
    p.translate(34, 30);
    p.rotate(45);
    p.setPen(Outline(QColor(90, 60, 20), 2));
    p.setBrush(QColor(245, 190, 50));
    p.drawRect(QRectF(-4, -18, 8, 22));
    p.setBrush(QColor(240, 210, 170));
    QPainterPath tip;
    tip.moveTo(-4, 4);
    tip.lineTo(4, 4);
    tip.lineTo(0, 12);
    tip.closeSubpath();
    p.drawPath(tip);
    p.setBrush(QColor(230, 120, 130));
    p.drawRect(QRectF(-4, -22, 8, 4));
    p.restore();
}

// Painted from back to front: the front flap starts at y 22 and hides the lower part of the sheet,
// which shows only from 17 to 22.
void Open(QPainter& p)
{
    p.setPen(Outline(QColor(140, 95, 20)));
    p.setBrush(QColor(225, 170, 60));
    QPainterPath back;
    back.moveTo(4, 10);
    back.lineTo(17, 10);
    back.lineTo(21, 14);
    back.lineTo(40, 14);
    back.lineTo(40, 40);
    back.lineTo(4, 40);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(250, 250, 250));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    p.drawRect(QRectF(10, 17, 26, 16));
    p.setPen(Outline(QColor(140, 95, 20)));
    p.setBrush(QColor(245, 200, 90));
    QPainterPath front;
    front.moveTo(4, 40);
    front.lineTo(10, 22);
    front.lineTo(46, 22);
    front.lineTo(40, 40);
    front.closeSubpath();
    p.drawPath(front);
}

void ClearList(QPainter& p)
{
    p.setPen(Outline(QColor(90, 90, 100)));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(5, 4, 30, 38), 3, 3);
    p.setPen(QPen(QColor(120, 130, 150), 3, Qt::SolidLine, Qt::RoundCap));
    // Gives four lines of text, at y 12, 19, 26 and 33.
    for (int y = 12; y <= 34; y += 7)
        p.drawLine(QPointF(11, y), QPointF(29, y));
    p.setPen(Outline(QColor(120, 20, 20), 2));
    p.setBrush(QColor(215, 50, 50));
    // The badge comes last to cover the corner of the page. Centre 35, radius 11 and half the pen
    // width reach 47, just inside the canvas.
    p.drawEllipse(QPointF(35, 35), 11, 11);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 30), QPointF(40, 40));
    p.drawLine(QPointF(40, 30), QPointF(30, 40));
}

void About(QPainter& p)
{
    p.setPen(Outline(QColor(30, 70, 140)));
    p.setBrush(QColor(70, 130, 210));
    p.drawEllipse(QPointF(24, 24), 20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot and the stem form a letter i from plain shapes, so no font is needed; both are
    // centred on x 24.
    p.drawEllipse(QPointF(24, 14), 3.5, 3.5);
    p.drawRoundedRect(QRectF(20.5, 21, 7, 16), 2, 2);
}

// One shape for both signs: the level bar is always drawn, and plus adds the upright one. The
// round caps lengthen each bar by 3 units at both ends, from 10 to 38.
void Sign(QPainter& p, const QColor& colour, bool plus)
{
    p.setPen(Outline(colour.darker(180), 2));
    p.setBrush(colour);
    p.drawEllipse(QPointF(24, 24), 20, 20);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(13, 24), QPointF(35, 24));
    if (plus)
        p.drawLine(QPointF(24, 13), QPointF(24, 35));
}

}

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    // Without an argument the icons go to the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Each size is drawn anew from the shapes and not scaled from a bitmap, which keeps the edges
    // sharp.
    for (int size : { 16, 24, 32, 48 })
        Write(folder, QStringLiteral("sock-%1.png").arg(size), size, Sock);
    Write(folder, "document-save.png", 22, SaveDisk);
    Write(folder, "document-save-as.png", 22, SaveAs);
    Write(folder, "document-open.png", 22, Open);
    Write(folder, "edit-clear-list.png", 22, ClearList);
    Write(folder, "help-about.png", 22, About);
    // The lambdas fix the colour and the sign, since Write passes nothing but the painter.
    Write(folder, "list-add.png", 22, [](QPainter& p) { Sign(p, QColor(60, 160, 70), true); });
    Write(folder, "list-remove.png", 22, [](QPainter& p) { Sign(p, QColor(200, 60, 50), false); });
    return 0;
}
