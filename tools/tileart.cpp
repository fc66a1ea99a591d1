/*
 * Paints the tileset graphics as vector shapes and lays them out in one sheet image, 16 cells
 * across and 16 down. The sheet builder walks the graphic indices and gives each cell its own
 * offset, clip and scale, so that a switch over the index can draw in a fixed 32 x 32 unit space
 * whatever the pixel size. Most pictures are stacks of small helpers painted back to front, so the
 * order of calls decides what covers what. The helpers share the painter and leave their last pen
 * and brush set on it, so code that draws directly must set both first. Directional pictures are
 * designed once and then turned or mirrored, which relies on their indices being consecutive.
 * Wires are the exception to the unit space, as they are placed in whole device pixels.
 */
#include "tileart.h"

#include "graphicindex.h"
#include "pixelfont.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdint>

using namespace qx2;

namespace {

// Default line colour of the shape helpers, and also the fill for solid dark parts such as pupils,
// wheels and tracks.
const QColor Outline(0x21, 0x25, 0x29);
// Besides being the default floor, this is the ground that WireBridge patches in for
// GfxFloorWiresAll. Both must stay the same colour, or the patch would show as a square on the
// floor.
const QColor FloorColor(0xc4, 0xc4, 0xbc);
const QColor WireColor(0xd9, 0x48, 0x0f);
// SteelWall's gradient passes through exactly this colour at its midpoint, which is the tile
// centre, so the patch WireBridge paints there for GfxSteelWallWiresAll blends in.
const QColor SteelColor(0x8e, 0x99, 0xa4);
const QColor ForceColor(0x7f, 0xa9, 0x9b);
const QColor WaterColor(0x1f, 0x66, 0xc9);
const QColor WallColor(0x59, 0x60, 0x6e);

const QColor Red(0xe0, 0x31, 0x31);
const QColor Blue(0x1c, 0x7e, 0xd6);
const QColor Yellow(0xf2, 0xc2, 0x00);
const QColor Green(0x2f, 0x9e, 0x44);

// Small deterministic generator, so that speckled textures come out the
// same on every build.
class Speckle {
public:
    // The unsigned product wraps modulo 2^32, so nearby seeds such as 40 and 41 start from very
    // different states. The + 1 keeps seed 0 from starting at state 0.
    explicit Speckle(uint32_t seed) : state(seed * 2654435761u + 1) { }
    // Advances the state and returns a value from 0 up to but not including range. The low 8 bits
    // are dropped because they repeat after short periods in a generator of this kind. With state
    // 0x80000000 after the step, the result is 0x800000 / 0x1000000 = 0.5 of range, so 14.5 for a
    // range of 29.
    qreal next(qreal range)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / qreal(1 << 24) * range;
    }

private:
    uint32_t state;
};

// Runs fn with the tile turned clockwise about its centre (16, 16), so a picture drawn facing
// north comes out facing north, east, south or west for 0 to 3 turns. The save and restore also
// undo any pen, brush or clip that fn sets.
template <typename Fn>
void Rotated(QPainter& p, int quarterTurns, Fn fn)
{
    p.save();
    p.translate(16, 16);
    // The calls apply to a point in reverse order: centre to origin, turn, origin back to centre.
    // With one turn, (16, 9) becomes (0, -7), then (7, 0), then (23, 16), so north has moved to
    // east because y grows downwards.
    p.rotate(90 * quarterTurns);
    p.translate(-16, -16);
    fn();
    p.restore();
}

// Runs fn with x replaced by 32 - x, which turns an east-facing profile into a west-facing one. A
// mouth edge drawn at x = 28.5 lands at 3.5. A half turn with Rotated would put the figure on its
// head instead.
template <typename Fn>
void Mirrored(QPainter& p, Fn fn)
{
    p.save();
    // The shift has to come before the flip: scaling alone maps x to -x, which lies outside the
    // tile, and the shift brings it back to 32 - x.
    p.translate(32, 0);
    p.scale(-1, 1);
    fn();
    p.restore();
}

// Common end point of the path-based helpers. An invalid colour, written QColor(), switches the
// fill or the outline off altogether. Line widths are in tile units, so they grow with the tile
// size. The pen and brush stay set on the painter afterwards.
void Shape(QPainter& p, const QPainterPath& path, const QColor& fill,
           const QColor& line = Outline, qreal width = 1.2)
{
    p.setPen(line.isValid() ? QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                            : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawPath(path);
}

void Ellipse(QPainter& p, const QPointF& centre, qreal rx, qreal ry, const QColor& fill,
             const QColor& line = Outline, qreal width = 1.2)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    Shape(p, path, fill, line, width);
}

// Takes the corner points in order without repeating the first one. The subpath is closed here so
// that the last edge is stroked and its corner gets a round join like the others.
void Polygon(QPainter& p, const QVector<QPointF>& points, const QColor& fill,
             const QColor& line = Outline, qreal width = 1.2)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    Shape(p, path, fill, line, width);
}

// The round caps reach half the width beyond both end points. The pen is replaced but the brush is
// left as it was.
void Line(QPainter& p, const QPointF& from, const QPointF& to, const QColor& color, qreal width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
}

// A raised block: light top and left edges, dark bottom and right edges.
void Bevel(QPainter& p, const QRectF& r, const QColor& base, qreal edge = 2.5)
{
    p.setPen(Qt::NoPen);
    p.setBrush(base.lighter(145));
    // An L-shaped band of six points with mitred ends at the top right and bottom left. For the
    // square 0 to 32 with edge 3 it runs (0, 0), (32, 0), (29, 3), (3, 3), (3, 29), (0, 32). The
    // dark band below is its counterpart and shares both mitres.
    p.drawPolygon(QPolygonF({ r.topLeft(), r.topRight(), r.topRight() + QPointF(-edge, edge),
                              r.topLeft() + QPointF(edge, edge), r.bottomLeft() + QPointF(edge, -edge),
                              r.bottomLeft() }));
    p.setBrush(base.darker(150));
    p.drawPolygon(QPolygonF({ r.bottomRight(), r.bottomLeft(), r.bottomLeft() + QPointF(edge, -edge),
                              r.bottomRight() + QPointF(-edge, -edge),
                              r.topRight() + QPointF(-edge, edge), r.topRight() }));
    // The face is inset by edge on each side, so it fills exactly what the two bands leave open.
    p.fillRect(r.adjusted(edge, edge, -edge, -edge), base);
}

// Fills the whole tile, so it has to come before anything that should stand on it. The dark strips
// are painted after the light ones and therefore win the two corners they share, at the top right
// and bottom left.
void Floor(QPainter& p, const QColor& color = FloorColor)
{
    p.fillRect(QRectF(0, 0, 32, 32), color);
    p.fillRect(QRectF(0, 0, 32, 1), color.lighter(112));
    p.fillRect(QRectF(0, 0, 1, 32), color.lighter(112));
    p.fillRect(QRectF(0, 31, 32, 1), color.darker(118));
    p.fillRect(QRectF(31, 0, 1, 32), color.darker(118));
}

// Scatters count small ellipses whose centres lie from 1 up to 30 in both directions. The same
// seed starts the same number sequence, and each picture passes its own seed so that textures
// differ. Large specks can reach past the tile edge, where the cell clip set by the sheet trims
// them.
void Speckles(QPainter& p, uint32_t seed, int count, const QColor& dark, const QColor& light,
              qreal size)
{
    Speckle rnd(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const qreal x = 1 + rnd.next(29), y = 1 + rnd.next(29);
        // Specks 0, 3, 6 and so on are light, so a count of 14 gives 5 light and 9 dark ones.
        // Light and dark alternate in drawing order, so neither kind lies wholly on top.
        p.setBrush(i % 3 == 0 ? light : dark);
        p.drawEllipse(QPointF(x, y), size * (0.6 + rnd.next(0.6)), size * (0.5 + rnd.next(0.5)));
    }
}

// Brick courses of 8 units, alternate courses offset by half a brick.
void Bricks(QPainter& p, const QRectF& r, const QColor& base, qreal brick = 12)
{
    p.fillRect(r, base);
    const QColor mortar = base.darker(145);
    const QColor light = base.lighter(125);
    int course = 0;
    // The 0.5 margin keeps a rounding remainder from starting a sliver of a course at the bottom
    // edge.
    for (qreal y = r.top(); y < r.bottom() - 0.5; y += 8, ++course) {
        // The last course is cut to what is left of the rectangle. For the area from 3 to 29 the
        // courses start at 3, 11, 19 and 27, and the last one is 2 units high.
        const qreal h = qMin<qreal>(8, r.bottom() - y);
        p.fillRect(QRectF(r.left(), y + h - 1, r.width(), 1), mortar);
        p.fillRect(QRectF(r.left(), y, r.width(), 1), light);
        // Draws the upright joints, skipping one that would fall on the left edge. For a width of
        // 32 and bricks of 12, even courses get joints at 12 and 24, odd ones at 6, 18 and 30. A
        // joint is h - 1 high because the bottom unit is already mortar.
        for (qreal x = r.left() + (course % 2 ? brick / 2 : 0); x < r.right(); x += brick) {
            if (x > r.left())
                p.fillRect(QRectF(x, y, 1, h - 1), mortar);
        }
    }
}

// A chevron pointing north, centred on (16, y).
void Chevron(QPainter& p, qreal y, const QColor& color, qreal half = 8)
{
    // The shape reaches from y - 5 to y + 6, which callers need for spacing. The feet stand at 16
    // plus and minus (half - 4), so half must be more than 4 to keep them apart. With y = 9 and
    // half = 8 the right arm runs from the tip (16, 4) over (24, 12) to the foot (20, 15) and the
    // notch (16, 10).
    Polygon(p, { { 16, y - 5 }, { 16 + half, y + 3 }, { 16 + half - 4, y + 6 }, { 16, y + 1 },
                 { 16 - half + 4, y + 6 }, { 16 - half, y + 3 } },
            color, Outline, 1);
}

// An arrow pointing north inside a quadrant-sized box at (x, y).
void Arrow(QPainter& p, qreal x, qreal y)
{
    // The arrow fills 2 to 14 of its 16-unit box in both directions, so it is balanced about the
    // box centre and can be turned there without leaving the box.
    Polygon(p, { { x + 8, y + 2 }, { x + 14, y + 8.5 }, { x + 10.5, y + 8.5 }, { x + 10.5, y + 14 },
                 { x + 5.5, y + 14 }, { x + 5.5, y + 8.5 }, { x + 2, y + 8.5 } },
            Qt::white, Outline, 1.4);
}

void Button(QPainter& p, const QColor& color)
{
    Ellipse(p, { 16, 17 }, 10, 10, color.darker(170), Outline, 1);
    Ellipse(p, { 16, 15.5 }, 8, 8, color, Qt::transparent);
    Ellipse(p, { 13.5, 12.5 }, 3, 2.2, color.lighter(150), QColor());
}

// Covers the whole tile, so no floor is needed below it. The keyhole is a tapered slot with a dark
// disc on top, placed on a light lock plate.
void Door(QPainter& p, const QColor& color)
{
    Bevel(p, QRectF(0, 0, 32, 32), color, 3);
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6.5, 6.5, 19, 19));
    Ellipse(p, { 16, 14 }, 4.5, 4.5, color.lighter(160), Outline, 1);
    Polygon(p, { { 14.5, 14 }, { 17.5, 14 }, { 18.5, 22 }, { 13.5, 22 } }, Outline, QColor());
    Ellipse(p, { 16, 13.5 }, 2, 2, Outline, QColor());
}

// The key is laid out flat with its ring on the left and its bits on the lower side of the shaft,
// then turned 45 degrees anticlockwise so that the ring ends up at the lower left. Rotated only
// handles quarter turns, so the turn is done here.
void Key(QPainter& p, const QColor& color)
{
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    p.translate(-16, -16);
    QPainterPath key;
    key.addEllipse(QPointF(8, 16), 6, 6);
    key.addRect(QRectF(13, 14.2, 15, 3.6));
    key.addRect(QRectF(21, 17.5, 2.8, 4));
    key.addRect(QRectF(25.2, 17.5, 2.8, 5.5));
    // Merges the overlapping ring, shaft and bits into one outline. Without this the stroke would
    // also draw the edges where the pieces overlap.
    key = key.simplified();
    QPainterPath hole;
    hole.addEllipse(QPointF(7.5, 16), 2.4, 2.4);
    // The hole is cut out of the path rather than painted over it, so whatever lies under the key
    // shows through the ring.
    Shape(p, key.subtracted(hole), color, Outline, 1.3);
    p.restore();
}

// Pins first, body second: each pin is 4 units long and its inner unit disappears under the body,
// which spans 9 to 23. The background stays transparent.
void Chip(QPainter& p, const QColor& body, const QColor& pins)
{
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(pins);
    for (int i = 0; i < 4; ++i) {
        // The four pins of a side start at 10.5, 13.8, 17.1 and 20.4. One position serves both
        // axes, so the four sides match.
        const qreal at = 10.5 + i * 3.3;
        p.drawRect(QRectF(at, 6, 1.8, 4));
        p.drawRect(QRectF(at, 22, 1.8, 4));
        p.drawRect(QRectF(6, at, 4, 1.8));
        p.drawRect(QRectF(22, at, 4, 1.8));
    }
    QPainterPath chip;
    chip.addRoundedRect(QRectF(9, 9, 14, 14), 1.5, 1.5);
    Shape(p, chip, body, Outline, 1.2);
    Ellipse(p, { 12, 12 }, 1.3, 1.3, body.lighter(200), QColor());
}

// Outline of the upper with the shaft on the left and the toe pointing right. It stops at y = 26,
// and Boot adds the sole that hides this lower edge.
QPainterPath BootPath()
{
    QPainterPath boot;
    boot.moveTo(10, 5);
    boot.lineTo(19, 5);
    boot.lineTo(19, 17);
    boot.lineTo(25, 19);
    boot.quadTo(28.5, 21, 28, 26);
    boot.lineTo(8.5, 26);
    boot.lineTo(9.5, 5);
    boot.closeSubpath();
    return boot;
}

void Boot(QPainter& p, const QColor& color)
{
    Shape(p, BootPath(), color, Outline, 1.2);
    p.fillRect(QRectF(9.5, 5.5, 9, 2.5), color.lighter(135));
    // The sole ends at y = 27.5. The spikes of the cleats and the tread of the hiking boots start
    // at that height, so moving it means moving them too.
    Polygon(p, { { 8.3, 24.5 }, { 28.2, 24.5 }, { 28, 27.5 }, { 8.3, 27.5 } }, color.darker(190),
            Outline, 1);
}

// Works for any centre, but the hour marks and the long hand use fixed insets of up to 2.5 units,
// so r has to be clearly larger than that. With r = 5.5, as on the time bomb, the long hand is
// only 3 units long.
void Clock(QPainter& p, qreal cx, qreal cy, qreal r)
{
    Ellipse(p, { cx, cy }, r, r, Qt::white, Outline, 1.6);
    // Stepping by 3 leaves the marks for hours 0, 3, 6 and 9 of a twelfth-based circle, at 0, 90,
    // 180 and 270 degrees.
    for (int i = 0; i < 12; i += 3) {
        const qreal a = i * M_PI / 6;
        Line(p, { cx + qCos(a) * (r - 2.5), cy + qSin(a) * (r - 2.5) },
             { cx + qCos(a) * (r - 1), cy + qSin(a) * (r - 1) }, Outline, 1);
    }
    Line(p, { cx, cy }, { cx, cy - r + 2.5 }, Outline, 1.5);
    Line(p, { cx, cy }, { cx + r * 0.5, cy + r * 0.15 }, Outline, 1.5);
}

// Sits in the lower right corner from 18.5 to 30.5 and overlaps the clocks, which reach to 24, so
// it must be drawn after them.
void Badge(QPainter& p, const QColor& color, const QString& sign)
{
    Ellipse(p, { 24.5, 24.5 }, 6, 6, color, Outline, 1);
    PixelFont::drawCentred(p, 24.5, 24.5, sign, 1, Qt::white);
}

// Fuse, spark and neck come first so that the body covers the lower part of the neck. The body is
// centred on (15, 19), and the clock of the time bomb and the arc of the toggle bomb are placed on
// that same point.
void Bomb(QPainter& p, const QColor& body)
{
    Line(p, { 20, 10 }, { 23.5, 5.5 }, QColor(0x86, 0x5a, 0x2c), 1.8);
    Polygon(p, { { 23.5, 1.5 }, { 25, 4.5 }, { 28.5, 4 }, { 25.5, 6 }, { 27, 9 }, { 24, 7 },
                 { 21.5, 9 }, { 22.5, 6 }, { 19.5, 4.5 }, { 22.5, 4.5 } },
            QColor(0xff, 0xd4, 0x3b), QColor(0xf0, 0x8c, 0x00), 0.8);
    p.fillRect(QRectF(17, 8, 5, 4), QColor(0x86, 0x8e, 0x96));
    Ellipse(p, { 15, 19 }, 10, 10, body, Outline, 1.3);
    Ellipse(p, { 11.5, 15.5 }, 3, 2.2, body.lighter(170), QColor());
}

// Built from back to front: shoulders, hood, face, the dark band over the eyes and then the eyes
// on it. The item the thief carries is drawn over the chest by the caller.
void Thief(QPainter& p, const QColor& hood)
{
    QPainterPath body;
    body.moveTo(5, 30);
    body.quadTo(6, 18, 16, 18);
    body.quadTo(26, 18, 27, 30);
    body.closeSubpath();
    Shape(p, body, hood.darker(130));
    Ellipse(p, { 16, 12 }, 8.5, 9, hood);
    Ellipse(p, { 16, 13.5 }, 5.5, 5, QColor(0xf1, 0xc2, 0x96), QColor());
    p.fillRect(QRectF(10.5, 10.5, 11, 3.5), Outline);
    Ellipse(p, { 13.5, 12.2 }, 1.3, 1.1, Qt::white, QColor());
    Ellipse(p, { 18.5, 12.2 }, 1.3, 1.1, Qt::white, QColor());
}

// A player standing, seen from the side the player faces: the back of
// the head when facing north, the face when facing south, a profile when
// facing east (west is the mirror image).
void Player(QPainter& p, const QColor& shirt, const QColor& hair, bool girl, int facing)
{
    // Facing is 0 for north, 1 for east and 2 for south. Other values would fall into the front
    // view, so callers draw west by mirroring facing 1.
    const QColor skin(0xf1, 0xc2, 0x96);
    const QColor legs = girl ? skin : QColor(0x34, 0x3a, 0x40);
    // Long hair goes down before the body and head so that both cover it. In profile it is moved
    // left to 11.5, behind the head of a figure looking right, and from the front it is left out.
    if (girl && facing != 2)
        Ellipse(p, { facing == 1 ? 11.5 : 16, 14 }, 5, 6.5, hair);
    p.fillRect(QRectF(12, 24, 3.2, 6), legs);
    p.fillRect(QRectF(16.8, 24, 3.2, 6), legs);
    p.fillRect(QRectF(11.5, 29, 4, 2), Outline);
    p.fillRect(QRectF(16.5, 29, 4, 2), Outline);
    // The profile shows a single arm reaching forward, the other views one arm on each side. Arms
    // are painted before the torso, which hides where they join it.
    if (facing == 1) {
        Polygon(p, { { 15, 17 }, { 22, 21 }, { 21, 23 }, { 15, 20 } }, skin, Outline, 1);
    } else {
        Ellipse(p, { 8.5, 20 }, 2.2, 4.5, skin, Outline, 1);
        Ellipse(p, { 23.5, 20 }, 2.2, 4.5, skin, Outline, 1);
    }
    QPainterPath body;
    // The dress flares from 8 to 24 at its hem, while the shirt is a rounded block. Both end at y
    // = 26 and cover the tops of the legs, which start at 24.
    if (girl) {
        body.moveTo(12, 16);
        body.lineTo(20, 16);
        body.lineTo(24, 26);
        body.lineTo(8, 26);
        body.closeSubpath();
    } else {
        body.addRoundedRect(QRectF(10, 16, 12, 10), 3, 3);
    }
    Shape(p, body, shirt);
    Ellipse(p, { 16, 10 }, 7, 7, skin);
    // This pen and brush serve the first hair shape in each case below. The hair has to be drawn
    // before any call to Ellipse or Line there, since those replace the pen or brush.
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(hair);
    switch (facing) {
    case 0:
        // Seen from behind, hair of the same size as the head covers the skin completely.
        p.drawEllipse(QPointF(16, 10), 7, 7);
        break;
    case 1:
        // Qt counts these angles in sixteenths of a degree, anticlockwise from the right. The
        // chord runs from 60 to 260 degrees, so hair covers the crown and the back of a head that
        // looks right.
        p.drawChord(QRectF(9, 3, 14, 14), 60 * 16, 200 * 16);
        Ellipse(p, { 19.5, 9.5 }, 1.3, 1.6, Outline, QColor());
        Line(p, { 23, 10.5 }, { 23.5, 12 }, Outline, 1);
        break;
    default:
        p.drawChord(QRectF(9, 3, 14, 14), 0, 180 * 16);
        Ellipse(p, { 13.5, 10.5 }, 1.3, 1.6, Outline, QColor());
        Ellipse(p, { 18.5, 10.5 }, 1.3, 1.6, Outline, QColor());
        p.setPen(QPen(QColor(0xa0, 0x52, 0x3c), 1));
        p.setBrush(Qt::NoBrush);
        // From 200 to 340 degrees is the bottom of the ellipse, which reads as a smile.
        p.drawArc(QRectF(14, 11.5, 4, 3), 200 * 16, 140 * 16);
        break;
    }
    if (!girl) {
        // A cap with its brim to the front.
        p.setPen(QPen(Outline, 1.2));
        p.setBrush(shirt);
        // The cap is the upper half of an ellipse in the shirt colour. Pen and brush are set again
        // just before because the face details have changed them.
        p.drawChord(QRectF(9, 2.5, 14, 11), 0, 180 * 16);
        if (facing == 1)
            p.drawRoundedRect(QRectF(18, 6, 7.5, 2.5), 1, 1);
        else if (facing == 2)
            p.drawRoundedRect(QRectF(10, 6.5, 12, 2.5), 1, 1);
    } else if (facing == 2) {
        // Reached only for the girl seen from the front, since the other branch takes the figure
        // with the cap in all views.
        Ellipse(p, { 16, 3.5 }, 3, 1.8, Red.lighter(115), Outline, 0.8);
    }
}

// Drawn with the barrel to the north. The hull goes over the inner edges of both tracks, and the
// turret goes over the lower end of the barrel, so this order has to be kept.
void Tank(QPainter& p, const QColor& color)
{
    for (qreal x : { 5.0, 21.0 }) {
        p.fillRect(QRectF(x, 6, 6, 22), Outline);
        // Seven ridges per track, 3 units apart from 7.5 to 25.5, inset by 0.8 so that a dark rim
        // stays visible.
        for (qreal y = 7.5; y < 27; y += 3)
            p.fillRect(QRectF(x + 0.8, y, 4.4, 1), QColor(0x6c, 0x75, 0x7d));
    }
    QPainterPath hull;
    hull.addRoundedRect(QRectF(9, 8, 14, 19), 2, 2);
    Shape(p, hull, color);
    p.fillRect(QRectF(14.5, 2, 3, 13), Outline);
    Ellipse(p, { 16, 18 }, 5.5, 5.5, color.darker(125));
    Ellipse(p, { 14.5, 16.5 }, 1.8, 1.5, color.lighter(150), QColor());
}

// Side 0 is the front view and any other value the profile facing east; west is that profile
// inside Mirrored. The timid version has fewer teeth and brows that slope the other way.
void Teeth(QPainter& p, const QColor& face, bool timid, int side)
{
    Ellipse(p, { 16, 16 }, 12, 12, face);
    if (side == 0) {
        QPainterPath mouth;
        mouth.addRoundedRect(QRectF(7, 15, 18, 10), 4, 4);
        Shape(p, mouth, QColor(0x5c, 0x0a, 0x0a));
        const int teeth = timid ? 3 : 4;
        // The teeth share the 18 units of the mouth evenly. With four teeth w is 4.5, so the first
        // upper one runs from 7.5 to 11 with its tip at 9.25. Upper tips end at 19.5 and lower
        // ones at 20.5, which leaves a gap of one unit.
        const qreal w = 18.0 / teeth;
        for (int i = 0; i < teeth; ++i) {
            Polygon(p, { { 7 + i * w + 0.5, 15.5 }, { 7 + (i + 1) * w - 0.5, 15.5 }, { 7 + (i + 0.5) * w, 19.5 } },
                    Qt::white, Outline, 0.6);
            Polygon(p, { { 7 + i * w + 0.5, 24.5 }, { 7 + (i + 1) * w - 0.5, 24.5 }, { 7 + (i + 0.5) * w, 20.5 } },
                    Qt::white, Outline, 0.6);
        }
        Ellipse(p, { 11.5, 10 }, 2.3, 2.3, Qt::white, Outline, 0.8);
        Ellipse(p, { 20.5, 10 }, 2.3, 2.3, Qt::white, Outline, 0.8);
        Ellipse(p, { 11.5, 10.5 }, 1, 1, Outline, QColor());
        Ellipse(p, { 20.5, 10.5 }, 1, 1, Outline, QColor());
        if (timid) {
            Line(p, { 9, 7.5 }, { 13.5, 6 }, Outline, 1.3);
            Line(p, { 23, 7.5 }, { 18.5, 6 }, Outline, 1.3);
        } else {
            // The inner ends of these brows are lower than the outer ones, which gives a frown. In
            // the timid branch the inner ends are the higher ones.
            Line(p, { 9, 6 }, { 14, 8 }, Outline, 1.5);
            Line(p, { 23, 6 }, { 18, 8 }, Outline, 1.5);
        }
        return;
    }
    // Profile facing east: the mouth opens on the right.
    Polygon(p, { { 28.5, 11 }, { 17, 18 }, { 28.5, 25 } }, QColor(0x5c, 0x0a, 0x0a), Outline, 1);
    const int teeth = timid ? 2 : 3;
    for (int i = 0; i < teeth; ++i) {
        // t is the position along the lips, from 0 at the corner of the mouth to 1 at the front.
        // Three teeth use 1/6, 1/2 and 5/6.
        const qreal t = (i + 0.5) / teeth;
        // Follows the upper edge of the mouth wedge from (17, 18) to (28.5, 11), and bottom does
        // the same for the lower edge. For t = 0.5 the roots are at (22.75, 14.5) and (22.75,
        // 21.5). These numbers have to change together with the wedge.
        const QPointF top(17 + 11.5 * t, 18 - 7 * t);
        const QPointF bottom(17 + 11.5 * t, 18 + 7 * t);
        Polygon(p, { top + QPointF(-1.8, 1.2), top + QPointF(1.8, -1.2), top + QPointF(0.8, 3) },
                Qt::white, Outline, 0.5);
        Polygon(p, { bottom + QPointF(-1.8, -1.2), bottom + QPointF(1.8, 1.2), bottom + QPointF(0.8, -3) },
                Qt::white, Outline, 0.5);
    }
    Ellipse(p, { 18, 9.5 }, 2.5, 2.5, Qt::white, Outline, 0.8);
    Ellipse(p, { 19, 9.8 }, 1.1, 1.1, Outline, QColor());
    if (timid)
        Line(p, { 15.5, 6 }, { 20.5, 5.5 }, Outline, 1.3);
    else
        Line(p, { 15, 5 }, { 21, 7.5 }, Outline, 1.5);
}

// Leaves a margin of one unit around the block. The seed matters only for the speckled kind; ice
// gets fixed white scratches instead.
void Block(QPainter& p, const QColor& color, uint32_t seed, bool ice)
{
    Bevel(p, QRectF(1, 1, 30, 30), color, 3.5);
    if (ice) {
        Line(p, { 7, 22 }, { 12, 16 }, Qt::white, 1.2);
        Line(p, { 12, 16 }, { 11, 11 }, Qt::white, 1.2);
        Line(p, { 12, 16 }, { 18, 15 }, Qt::white, 1);
        Line(p, { 19, 25 }, { 25, 19 }, Qt::white, 1.2);
    } else {
        Speckles(p, seed, 14, color.darker(140), color.lighter(125), 1.1);
    }
    // The frame is drawn last so that no speck or scratch lies over it.
    p.setPen(QPen(Outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 30, 30));
}

// An ice turn is named by its two open sides; the wall runs along the
// other two and rounds off the corner between them. Unturned it is IceNE:
// open to the north and east, walled to the south and west.
void IceTurn(QPainter& p, int quarterTurns)
{
    Rotated(p, quarterTurns, [&] {
        QPainterPath outer;
        outer.addRect(QRectF(0, 0, 32, 32));
        QPainterPath inner;
        // The rectangle spans 7 to 52 across and -20 to 25 down, so only its rounded lower left
        // corner falls inside the tile. Taking it away leaves a band 7 units wide along the west
        // and south, with a curve of radius 14 between them.
        inner.addRoundedRect(QRectF(7, -20, 45, 45), 14, 14);
        QPainterPath band = outer.subtracted(inner);
        // Replaces the current clip and cuts the half of the outline that would spill past the
        // tile edge. Rotated restores the previous clip afterwards.
        p.setClipRect(QRectF(0, 0, 32, 32));
        Shape(p, band, WallColor, Outline, 1);
        Line(p, { 3.5, 3 }, { 3.5, 22 }, WallColor.lighter(140), 1);
        Line(p, { 10, 28.5 }, { 29, 28.5 }, WallColor.lighter(140), 1);
    });
}

void Ice(QPainter& p)
{
    Floor(p, QColor(0xd3, 0xf0, 0xfc));
    Line(p, { 5, 12 }, { 12, 5 }, Qt::white, 1.6);
    Line(p, { 8, 13 }, { 13, 8 }, Qt::white, 1);
    Line(p, { 18, 27 }, { 27, 18 }, Qt::white, 1.6);
    Line(p, { 21, 28 }, { 28, 21 }, Qt::white, 1);
    Line(p, { 20, 9 }, { 24, 9 }, QColor(0x99, 0xd5, 0xee), 1);
}

// Opaque across the whole tile, which lets the turtle use it as its ground as well.
void Water(QPainter& p)
{
    p.fillRect(QRectF(0, 0, 32, 32), WaterColor);
    p.setPen(QPen(QColor(0x74, 0xb4, 0xff), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int row = 0; row < 4; ++row) {
        const qreal y = 5 + row * 8;
        const qreal shift = (row % 2) * 4;
        // A wave is 10 units long, and odd rows are shifted by 4 so that crests do not line up.
        // Even rows start at -4, 6, 16 and 26, odd rows at 0, 10, 20 and 30. The parts outside the
        // tile are left to the clip.
        for (qreal x = -4 + shift; x < 32; x += 10) {
            QPainterPath wave;
            wave.moveTo(x, y);
            wave.quadTo(x + 2.5, y - 3, x + 5, y);
            wave.quadTo(x + 7.5, y + 3, x + 10, y);
            p.drawPath(wave);
        }
    }
}

void Flame(QPainter& p, qreal cx, qreal bottom, qreal height, qreal width)
{
    QPainterPath outer;
    outer.moveTo(cx, bottom - height);
    outer.cubicTo(cx + width * 0.9, bottom - height * 0.5, cx + width * 0.7, bottom, cx, bottom);
    outer.cubicTo(cx - width * 0.7, bottom, cx - width * 0.9, bottom - height * 0.5, cx, bottom - height);
    Shape(p, outer, QColor(0xfd, 0x7e, 0x14), QColor(0xc9, 0x2a, 0x2a), 0.8);
    QPainterPath inner;
    // The bright core starts at 55 percent of the height and stops half a unit above the base, so
    // an orange rim remains around it.
    inner.moveTo(cx, bottom - height * 0.55);
    inner.cubicTo(cx + width * 0.5, bottom - height * 0.25, cx + width * 0.35, bottom - 0.5, cx, bottom - 0.5);
    inner.cubicTo(cx - width * 0.35, bottom - 0.5, cx - width * 0.5, bottom - height * 0.25, cx, bottom - height * 0.55);
    Shape(p, inner, QColor(0xff, 0xe0, 0x66), QColor());
}

// Paints no ground of its own. The disc reaches 12.5 units from the centre and leaves the tile
// corners to whatever the caller has drawn or left transparent.
void Teleport(QPainter& p, const QColor& color)
{
    Ellipse(p, { 16, 16 }, 12.5, 12.5, QColor(0x1a, 0x1b, 0x26), Outline, 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 2.4));
    p.drawEllipse(QPointF(16, 16), 10, 10);
    p.setPen(QPen(color.lighter(130), 2));
    p.drawEllipse(QPointF(16, 16), 6, 6);
    Ellipse(p, { 16, 16 }, 2.5, 2.5, color.lighter(170), QColor());
}

void Track(QPainter& p, int piece, int part)
{
    // Piece 0 is the NE curve; the other curves are it turned clockwise.
    // Piece 4 runs east-west, piece 5 north-south.
    const bool straight = piece >= 4;
    // Piece numbers 0 to 3 are used directly as quarter turns for the curves. Of the straight
    // pieces, 5 is the east-west one turned once.
    Rotated(p, straight ? (piece == 5 ? 1 : 0) : piece, [&] {
        p.setBrush(Qt::NoBrush);
        if (part == 0) {
            const QColor sleeper(0x7c, 0x55, 0x30);
            if (straight) {
                for (qreal x : { 2.5, 10.5, 18.5, 26.5 }) {
                    p.fillRect(QRectF(x, 7.5, 3.5, 17), sleeper);
                    p.fillRect(QRectF(x, 7.5, 3.5, 1), sleeper.lighter(130));
                }
            } else {
                // The curve is centred on the north-east corner (32, 0). With y pointing down, 90
                // degrees is south and 180 is west, so these four angles fan the sleepers across
                // the tile. They reach from radius 7.5 to 24.5, the same 17 units as the straight
                // ones.
                for (qreal deg : { 171.0, 148.0, 122.0, 99.0 }) {
                    const qreal a = qDegreesToRadians(deg);
                    const QPointF dir(qCos(a), qSin(a));
                    Line(p, QPointF(32, 0) + dir * 7.5, QPointF(32, 0) + dir * 24.5, sleeper, 3.5);
                }
            }
            // Part 0 holds the sleepers alone, so that the rails can be a separate graphic laid
            // over them. The return leaves the lambda, and Rotated still restores the painter.
            return;
        }
        QPen under(Outline, 3.4, Qt::SolidLine, Qt::FlatCap);
        QPen rail(part == 2 ? QColor(0xe9, 0xec, 0xef) : QColor(0x86, 0x8e, 0x96), 1.6,
                  part == 2 ? Qt::SolidLine : Qt::DashLine, Qt::FlatCap);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0 && part != 2)
                continue;
            p.setPen(pass == 0 ? under : rail);
            if (straight) {
                p.drawLine(QPointF(0, 11), QPointF(32, 11));
                p.drawLine(QPointF(0, 21), QPointF(32, 21));
            } else {
                // Radii 11 and 21 about (32, 0) meet the north edge at x = 21 and 11 and the east
                // edge at y = 11 and 21, where the straight rails of neighbouring tiles continue.
                // The arc runs anticlockwise from west to south, the quarter that lies inside the
                // tile.
                for (qreal r : { 11.0, 21.0 })
                    p.drawArc(QRectF(32 - r, -r, 2 * r, 2 * r), 180 * 16, 90 * 16);
            }
        }
    });
}

// Wires are drawn in device pixels: the tileset cuts wire segments two
// pixels wide at T/2 - 1, so the wire must sit exactly there.
void DevicePixels(QPainter& p)
{
    // Keeps the offset of the cell but drops the scale, so one unit becomes one pixel. This works
    // only on a painter that has not been turned, because Rotated changes the offset too. Callers
    // wrap it in save and restore.
    const QTransform t = p.transform();
    p.setTransform(QTransform::fromTranslate(t.dx(), t.dy()));
}

// Two crossing wires over the whole tile, each two pixels wide. For a tile of 32 pixels h is 15,
// so pixels 15 and 16 are filled, and for 48 pixels it is 23 and 24.
void WireCross(QPainter& p, int tileSize)
{
    p.save();
    DevicePixels(p);
    // Smoothing is switched off so that the wire edges stay hard and no half-covered pixels mix
    // wire with ground.
    p.setRenderHint(QPainter::Antialiasing, false);
    const int h = tileSize / 2 - 1;
    p.fillRect(QRect(h, 0, 2, tileSize), WireColor);
    p.fillRect(QRect(0, h, tileSize, 2), WireColor);
    p.restore();
}

// Marks where four wires cross without joining: the east-west wire hops
// over the north-south one.
void WireBridge(QPainter& p, const QColor& ground, int tileSize)
{
    p.save();
    DevicePixels(p);
    const int h = tileSize / 2 - 1;
    // Half size of the patch, and in the next line the radius of the hop. Both grow with the tile
    // but have lower limits, so the bridge stays readable on small tiles. At 32 pixels r is 6, hop
    // about 3.56 and c is 16.
    const int r = qMax(4, tileSize / 5);
    const qreal hop = qMax(2.5, tileSize / 9.0);
    const qreal c = h + 1;
    p.setRenderHint(QPainter::Antialiasing, false);
    // Wipes out the middle of the wires drawn below, where they would look joined. At 32 pixels
    // the square runs from 9 to 23, centred on c.
    p.fillRect(QRect(h - r, h - r, 2 * r + 2, 2 * r + 2), ground);
    p.fillRect(QRect(h, h - r, 2, 2 * r + 2), WireColor);
    // The left stub ends at c - hop and the right one starts at c + hop, so the gap between them
    // is exactly as wide as the arc. At 32 pixels the stubs cover about 9 to 12.4 and 19.6 to 23.
    p.fillRect(QRectF(h - r, h, r + 1 - hop, 2), WireColor);
    p.fillRect(QRectF(c + hop, h, r + 1 - hop, 2), WireColor);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(WireColor, 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // The upper half circle joins the two stubs over the north-south wire. Smoothing is turned on
    // again for it, since a curve this small would look ragged otherwise.
    p.drawArc(QRectF(c - hop, c - hop, 2 * hop, 2 * hop), 0, 180 * 16);
    p.restore();
}

// Counterpart of WireBridge: a dot that marks the wires as joined. It covers no other ground, so
// the wires around it stay visible.
void WireKnot(QPainter& p)
{
    Ellipse(p, { 16, 16 }, 2.6, 2.6, WireColor, Outline, 0.6);
}

// Shaded from the upper left to the lower right, with its two frames set on half units so that a
// line one unit wide fills whole units. The rivets are separate because the wired versions need
// them without the plate.
void SteelWall(QPainter& p)
{
    QLinearGradient shine(0, 0, 32, 32);
    shine.setColorAt(0, SteelColor.lighter(125));
    shine.setColorAt(0.5, SteelColor);
    shine.setColorAt(1, SteelColor.darker(125));
    p.fillRect(QRectF(0, 0, 32, 32), shine);
    p.setPen(QPen(SteelColor.darker(160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 31, 31));
    p.drawRect(QRectF(3.5, 3.5, 25, 25));
}

void Rivets(QPainter& p)
{
    // The rivets sit on the corners of the inner frame of SteelWall, which runs from 3.5 to 28.5.
    for (QPointF at : { QPointF(3.5, 3.5), QPointF(28.5, 3.5), QPointF(3.5, 28.5), QPointF(28.5, 28.5) })
        Ellipse(p, at, 1.8, 1.8, SteelColor.lighter(140), SteelColor.darker(170), 0.8);
}

// Gates are drawn with the output to the north and turned by direction. Kinds 0 to 5 come from the
// index, with 4 as the clockwise latch, and the caller passes 6 for the other latch. Each return
// leaves only the lambda, so the turn is always undone.
void LogicGate(QPainter& p, int kind, int direction)
{
    const QColor body(0xff, 0xf3, 0xbf);
    Rotated(p, direction, [&] {
        QPainterPath path;
        switch (kind) {
        case 0: // inverter
            path.addPolygon(QPolygonF({ { 8, 25 }, { 24, 25 }, { 16, 11 } }));
            path.closeSubpath();
            Shape(p, path, body, Outline, 1.5);
            Ellipse(p, { 16, 8.5 }, 2.6, 2.6, body, Outline, 1.3);
            return;
        case 1: // and
        case 5: // nand
        {
            // A nand starts 2 units lower than an and, which makes room for the circle at its
            // output. That circle reaches from 4.9 to 10.1 and so touches the body at 10.
            const qreal top = kind == 5 ? 10 : 8;
            path.moveTo(8, 25);
            path.lineTo(8, top + 8);
            // Starts on the left at 180 degrees, and the negative sweep leads over the top to the
            // right side. The line before ends at exactly the starting point, so no stray segment
            // is added.
            path.arcTo(QRectF(8, top, 16, 16), 180, -180);
            path.lineTo(24, 25);
            path.closeSubpath();
            Shape(p, path, body, Outline, 1.5);
            if (kind == 5)
                Ellipse(p, { 16, 7.5 }, 2.6, 2.6, body, Outline, 1.3);
            return;
        }
        case 2: // or
        case 3: // xor
            path.moveTo(8, 25);
            path.quadTo(16, 20, 24, 25);
            path.quadTo(24, 12, 16, 6);
            path.quadTo(8, 12, 8, 25);
            Shape(p, path, body, Outline, 1.5);
            if (kind == 3) {
                // The second input line of the xor repeats the curve of the base 3 units lower. It
                // has no fill, since filling would close the curve with a straight edge and colour
                // the area between.
                QPainterPath extra;
                extra.moveTo(8, 28);
                extra.quadTo(16, 23, 24, 28);
                Shape(p, extra, QColor(), Outline, 1.5);
            }
            return;
        default: // latches: a box with a turning arrow
        {
            path.addRoundedRect(QRectF(8, 8, 16, 16), 2, 2);
            Shape(p, path, body, Outline, 1.5);
            p.fillRect(QRectF(14, 5.5, 4, 3), Outline);
            const bool clockwise = kind == 4;
            p.setPen(QPen(Outline, 1.4));
            p.setBrush(Qt::NoBrush);
            // Both latches sweep 270 degrees and end at the bottom: one goes clockwise from the
            // left, the other anticlockwise from the right. That lets one arrowhead position serve
            // both.
            p.drawArc(QRectF(11, 11, 10, 10), clockwise ? 180 * 16 : 0, clockwise ? -270 * 16 : 270 * 16);
            // The arc ends at the bottom, where clockwise motion runs west.
            const QPointF tip(16, 21);
            const qreal sx = clockwise ? -1 : 1;
            // The point lies 1.2 units ahead of the tip and the base 2.5 units behind it in the
            // direction of motion. Clockwise this gives a base at x = 18.5 and a point at 14.8.
            Polygon(p, { tip + QPointF(-sx * 2.5, -2.2), tip + QPointF(-sx * 2.5, 2.2), tip + QPointF(sx * 1.2, 0) },
                    Outline, QColor());
            return;
        }
        }
    });
}

void MaleSign(QPainter& p, const QColor& color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(13, 19), 6.5, 6.5);
    p.drawLine(QPointF(18, 14), QPointF(25, 7));
    p.drawLine(QPointF(25, 7), QPointF(19, 7));
    p.drawLine(QPointF(25, 7), QPointF(25, 13));
}

void FemaleSign(QPainter& p, const QColor& color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(16, 12), 6.5, 6.5);
    p.drawLine(QPointF(16, 18.5), QPointF(16, 28));
    p.drawLine(QPointF(11.5, 23.5), QPointF(20.5, 23.5));
}

// The cloth is 24.4 units wide. Four digits at scale 1 need at least 4 x 5 = 20 of them, so the
// text scale cannot be raised for the longest label.
void PointFlag(QPainter& p, const QColor& color, const QString& text)
{
    Ellipse(p, { 6, 28 }, 4, 1.8, QColor(0x49, 0x50, 0x57), QColor());
    p.fillRect(QRectF(5, 3, 2, 26), Outline);
    p.fillRect(QRectF(6.8, 3.5, 24.4, 12), color);
    p.setPen(QPen(Outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6.8, 3.5, 24.4, 12));
    PixelFont::drawCentred(p, 19.2, 9.5, text, 1, Qt::white);
}

// Style must be from 0 to 3, as it indexes the colour table directly. The wall version takes a
// darker base, adds a raised rim of 3 units and shows the same kind of pattern only inside that
// rim.
void StyledFloor(QPainter& p, int style, bool wall)
{
    static const QColor bases[4] = { QColor(0x6b, 0x7b, 0x3a), QColor(0xf4, 0xb6, 0xcf),
                                     QColor(0xe5, 0xb9, 0x3a), QColor(0x6f, 0xa8, 0xdc) };
    const QColor base = wall ? bases[style].darker(135) : bases[style];
    const QRectF area = wall ? QRectF(3, 3, 26, 26) : QRectF(0, 0, 32, 32);
    if (wall)
        Bevel(p, QRectF(0, 0, 32, 32), base, 3);
    else
        Floor(p, base);
    p.save();
    // Keeps the pattern off the rim of a wall. It replaces the cell clip for a while, which does
    // no harm since the area lies within the tile, and the restore at the end brings the cell clip
    // back.
    p.setClipRect(area);
    switch (style) {
    case 0: { // camo patches
        // The flag counts as 0 or 1, so the floor uses seed 40 and the wall seed 41 and their
        // patches differ.
        Speckle rnd(40 + wall);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 9; ++i) {
            // Alternates two colours. The first is already based on the darkened wall colour,
            // while the second is fixed and needs its own darkening; a factor of 100 leaves its
            // brightness as it is.
            p.setBrush(i % 2 ? base.darker(130) : QColor(0x8c, 0x7b, 0x4a).darker(wall ? 135 : 100));
            p.drawEllipse(QPointF(rnd.next(32), rnd.next(32)), 3 + rnd.next(3), 2 + rnd.next(3));
        }
        break;
    }
    case 1: // pink lattice
        p.setPen(QPen(base.darker(125), 1));
        // Draws one diagonal in each direction per step. Starting at -32 is needed for the lines
        // that enter the tile through its left side; those that miss the tile are clipped away.
        for (int i = -32; i < 64; i += 8) {
            p.drawLine(QPointF(i, 0), QPointF(i + 32, 32));
            p.drawLine(QPointF(i + 32, 0), QPointF(i, 32));
        }
        break;
    case 2: // yellow bricks
        Bricks(p, area, base, 10);
        break;
    default: // blue tiles
        p.setPen(QPen(base.darker(125), 1));
        p.drawLine(QPointF(16, 0), QPointF(16, 32));
        p.drawLine(QPointF(0, 16), QPointF(32, 16));
        p.fillRect(QRectF(3, 3, 4, 1), base.lighter(125));
        p.fillRect(QRectF(19, 19, 4, 1), base.lighter(125));
        break;
    }
    p.restore();
}

// Draws one character into the 16 x 16 quadrant whose corner is (x, y). Codes 0x1C to 0x1F stand
// for arrows, and a space leaves the quadrant empty.
void Glyph(QPainter& p, int code, qreal x, qreal y)
{
    if (code >= 0x1C && code <= 0x1F) {
        p.save();
        p.translate(x + 8, y + 8);
        // The four arrow codes are quarter turns in the order north, east, south, west. The turn
        // is about the middle of the quadrant, so Rotated, which turns about the middle of the
        // tile, cannot be used.
        p.rotate(90 * (code - 0x1C));
        p.translate(-8, -8);
        Arrow(p, 0, 0);
        p.restore();
        return;
    }
    if (code == 0x20)
        return;
    // At scale 2 a glyph is 10 x 14 units, so an offset of (3, 1) centres it in the quadrant. That
    // leaves one unit above and below, just enough for the outline.
    PixelFont::draw(p, x + 3, y + 1, QString(QChar(code)), 2, Qt::white, Outline);
}

// The inside stays transparent so that the marked tile remains visible. The frame is 2 units wide
// on a line one unit from the edge, so it reaches right to the border.
void Marker(QPainter& p)
{
    const QColor magenta(0xf0, 0x10, 0xd0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(magenta, 2, Qt::DashLine, Qt::FlatCap));
    p.drawRect(QRectF(1, 1, 30, 30));
    Ellipse(p, { 25, 7 }, 5.5, 5.5, magenta, Outline, 1);
    PixelFont::drawCentred(p, 25, 7, QStringLiteral("!"), 1, Qt::white);
}

}

// Draws one graphic at the painter's origin. The caller must already have scaled the painter to 32
// units per tile; tileSize is passed on for the wires alone. Pen, brush and opacity are not put
// back, so the call belongs between save and restore. An index that matches nothing draws nothing.
void TileArt::draw(QPainter& p, int index, int tileSize)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (index) {
    case GfxMarker:
        Marker(p);
        break;
    case GfxFloor:
        Floor(p);
        break;
    case GfxWall:
        Bricks(p, QRectF(0, 0, 32, 32), WallColor);
        p.setPen(QPen(WallColor.darker(170), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, 31, 31));
        break;
    case GfxIce:
        Ice(p);
        break;
    case GfxIceNE:
    case GfxIceSE:
    case GfxIceSW:
    case GfxIceNW:
        Ice(p);
        // Relies on the order north-east, south-east, south-west, north-west, where each step is
        // one clockwise quarter turn.
        IceTurn(p, index - GfxIceNE);
        break;
    case GfxWater:
        Water(p);
        break;
    case GfxFire:
        p.fillRect(QRectF(0, 0, 32, 32), QColor(0x6e, 0x12, 0x05));
        // The two side flames come first, so that the middle one, the tallest with its tip at y =
        // 5, stands in front.
        Flame(p, 9, 30, 20, 6);
        Flame(p, 23, 29, 22, 6.5);
        Flame(p, 16, 31, 26, 7.5);
        break;
    case GfxForceN:
    case GfxForceE:
    case GfxForceS:
    case GfxForceW:
        Floor(p, ForceColor);
        Rotated(p, index - GfxForceN, [&] {
            // A chevron spans y - 5 to y + 6, so these two cover 4 to 15 and 15 to 26 and meet
            // without overlapping.
            Chevron(p, 9, QColor(0xff, 0xe0, 0x66));
            Chevron(p, 20, QColor(0xff, 0xe0, 0x66));
        });
        break;
    case GfxToggleDoorClosed:
        Floor(p);
        Bevel(p, QRectF(2, 2, 28, 28), Green, 3);
        p.fillRect(QRectF(10, 10, 12, 12), Green.lighter(140));
        break;
    case GfxToggleDoorOpen:
        Floor(p);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Green, 2.2, Qt::DashLine));
        p.drawRect(QRectF(3.5, 3.5, 25, 25));
        p.fillRect(QRectF(12, 12, 8, 8), Green.lighter(150));
        break;
    case GfxRedTeleport:
    case GfxBlueTeleport:
        // Drawn over the floor and its wires, so the corners stay clear.
        Teleport(p, index == GfxRedTeleport ? Red : Blue);
        break;
    case GfxYellowTeleport:
    case GfxGreenTeleport:
        Floor(p);
        Teleport(p, index == GfxYellowTeleport ? Yellow : Green);
        break;
    case GfxExit: {
        Floor(p);
        const QColor rings[5] = { QColor(0x0b, 0x3d, 0x91), QColor(0x18, 0x64, 0xab), QColor(0x33, 0x9a, 0xf0),
                                  QColor(0x74, 0xc0, 0xfc), QColor(0xe7, 0xf5, 0xff) };
        // Drawn from the largest to the smallest. Each ring moves in by 2.6 units and shrinks by
        // twice that, which keeps it centred: the last starts at 13.4 and is 5.2 wide, so its
        // middle is still 16.
        for (int i = 0; i < 5; ++i) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(3 + i * 2.6, 3 + i * 2.6, 26 - i * 5.2, 26 - i * 5.2), 3, 3);
            Shape(p, ring, rings[i], i == 0 ? Outline : QColor(), 1);
        }
        Polygon(p, { { 16, 9 }, { 18, 14 }, { 23, 16 }, { 18, 18 }, { 16, 23 }, { 14, 18 }, { 9, 16 }, { 14, 14 } },
                Qt::white, QColor(0x18, 0x64, 0xab), 0.8);
        break;
    }
    case GfxSlime:
        p.fillRect(QRectF(0, 0, 32, 32), QColor(0x2b, 0x5a, 0x1e));
        Speckles(p, 21, 16, QColor(0x74, 0xb8, 0x16), QColor(0xa9, 0xe3, 0x4b), 3.2);
        break;
    case GfxDirtBlock:
    case GfxDirtBlockLayered:
        // The layered picture lets the tile beneath show through.
        if (index == GfxDirtBlockLayered)
            p.setOpacity(0.62);
        // Opacity applies to each shape as it is painted and not to the finished block, so
        // overlaps come out denser. Two layers at 0.62 cover 1 - 0.38 * 0.38, about 0.86 of the
        // tile beneath.
        Block(p, QColor(0x9c, 0x6b, 0x3c), 26, false);
        break;
    case GfxWalker:
        Ellipse(p, { 8, 25 }, 3.5, 2.5, QColor(0x4a, 0x15, 0x5a), Outline, 1);
        Ellipse(p, { 24, 25 }, 3.5, 2.5, QColor(0x4a, 0x15, 0x5a), Outline, 1);
        Ellipse(p, { 16, 16 }, 10.5, 10, QColor(0x86, 0x2e, 0x9c));
        Ellipse(p, { 12, 17 }, 3, 3.5, Qt::white, Outline, 0.8);
        Ellipse(p, { 20, 17 }, 3, 3.5, Qt::white, Outline, 0.8);
        Ellipse(p, { 12, 18 }, 1.3, 1.6, Outline, QColor());
        Ellipse(p, { 20, 18 }, 1.3, 1.6, Outline, QColor());
        break;
    case GfxIceBlock:
    case GfxIceBlockLayered:
        if (index == GfxIceBlockLayered)
            p.setOpacity(0.62);
        Block(p, QColor(0x8f, 0xd0, 0xf5), 33, true);
        break;
    case GfxGravel:
        Floor(p, QColor(0xa3, 0x9e, 0x93));
        Speckles(p, 35, 40, QColor(0x6d, 0x68, 0x60), QColor(0xd8, 0xd4, 0xcc), 1.1);
        break;
    case GfxToggleDoorButton:
        Floor(p);
        Button(p, Green);
        break;
    case GfxBlueTankButton:
        Floor(p);
        Button(p, Blue);
        break;
    case GfxRedDoor:
        Door(p, Red);
        break;
    case GfxBlueDoor:
        Door(p, Blue);
        break;
    case GfxYellowDoor:
        Door(p, Yellow);
        break;
    case GfxGreenDoor:
        Door(p, Green);
        break;
    case GfxRedKey:
        // Keys, like the other items that can lie on a tile, get no floor here, so their
        // surroundings stay transparent in the sheet.
        Key(p, Red);
        break;
    case GfxBlueKey:
        Key(p, Blue);
        break;
    case GfxYellowKey:
        Key(p, Yellow);
        break;
    case GfxGreenKey:
        Key(p, Green);
        break;
    case GfxICQuib:
        Chip(p, QColor(0x34, 0x3a, 0x40), QColor(0xf5, 0xc5, 0x42));
        break;
    case GfxExtraICQuib:
        Chip(p, QColor(0x18, 0x64, 0xab), QColor(0xf5, 0xc5, 0x42));
        PixelFont::drawCentred(p, 16.5, 16.5, QStringLiteral("+"), 1, Qt::white);
        break;
    case GfxSocket: {
        Floor(p);
        Bevel(p, QRectF(2, 2, 28, 28), QColor(0x49, 0x50, 0x57), 3);
        p.fillRect(QRectF(9, 9, 14, 14), FloorColor.darker(115));
        p.setPen(QPen(QColor(0xf5, 0xc5, 0x42), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9.5, 9.5, 13, 13));
        for (int i = 0; i < 4; ++i) {
            // Same start and spacing as the pins in Chip, so the contacts of the socket line up
            // with those of the chip picture.
            const qreal at = 10.5 + i * 3.3;
            p.fillRect(QRectF(at, 6, 1.8, 3), QColor(0xf5, 0xc5, 0x42));
            p.fillRect(QRectF(at, 23, 1.8, 3), QColor(0xf5, 0xc5, 0x42));
        }
        break;
    }
    case GfxPopUpWall:
        Floor(p);
        Bevel(p, QRectF(8, 8, 16, 16), QColor(0x9a, 0xa0, 0xa8), 2.5);
        // A half width of 5 keeps the chevron on the small plate. It runs from 11 to 22 inside a
        // plate that spans 8 to 24.
        Chevron(p, 16, QColor(0x49, 0x50, 0x57), 5);
        break;
    case GfxAppearingWall:
        Floor(p);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(WallColor, 2, Qt::DashLine));
        p.drawRect(QRectF(3, 3, 26, 26));
        for (QPointF at : { QPointF(11, 11), QPointF(21, 20), QPointF(12, 22) }) {
            Line(p, at + QPointF(-3, 0), at + QPointF(3, 0), Yellow.darker(110), 1.3);
            Line(p, at + QPointF(0, -3), at + QPointF(0, 3), Yellow.darker(110), 1.3);
        }
        break;
    case GfxInvisibleWall:
        Floor(p);
        // An alpha of 70 out of 255 tints the floor by a little over a quarter, so the floor still
        // shows through.
        p.fillRect(QRectF(3, 3, 26, 26), QColor(WallColor.red(), WallColor.green(), WallColor.blue(), 70));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(WallColor, 1, Qt::DotLine));
        p.drawRect(QRectF(3, 3, 26, 26));
        break;
    case GfxBlueBlockWall:
        Bevel(p, QRectF(0, 0, 32, 32), QColor(0x3b, 0x5b, 0xdb), 3.5);
        break;
    case GfxBlueBlockFloor:
        Bevel(p, QRectF(0, 0, 32, 32), QColor(0x3b, 0x5b, 0xdb), 3.5);
        p.fillRect(QRectF(9, 9, 14, 14), QColor(0xa5, 0xb4, 0xfc));
        break;
    case GfxDirt:
        Floor(p, QColor(0x8f, 0x6b, 0x43));
        Speckles(p, 58, 22, QColor(0x5e, 0x43, 0x26), QColor(0xb0, 0x8b, 0x5e), 1.6);
        break;
    case GfxAnt:
    case GfxAnt + 1:
    case GfxAnt + 2:
    case GfxAnt + 3:
        // Drawn heading north, with the four graphics following in clockwise order.
        Rotated(p, index - GfxAnt, [&] {
            const QColor ant(0xb0, 0x25, 0x25);
            for (qreal side : { -1.0, 1.0 }) {
                for (int i = 0; i < 3; ++i) {
                    const qreal y = 12 + i * 4;
                    // The legs start at y = 12, 16 and 20 and end at 9, 16 and 23, so the front
                    // pair reaches forward and the back pair backward. The side factor mirrors
                    // them.
                    Line(p, { 16, y }, { 16 + side * 10, y - 3 + i * 3 }, Outline, 1.3);
                }
                Line(p, { 16 + side * 1.5, 5 }, { 16 + side * 5, 1.5 }, Outline, 1.1);
            }
            Ellipse(p, { 16, 24 }, 5, 6, ant);
            Ellipse(p, { 16, 15 }, 3.5, 4, ant);
            Ellipse(p, { 16, 7.5 }, 3.5, 3.2, ant);
            Ellipse(p, { 14.5, 6.5 }, 0.9, 0.9, Qt::white, QColor());
            Ellipse(p, { 17.5, 6.5 }, 0.9, 0.9, Qt::white, QColor());
        });
        break;
    case GfxCentipede:
    case GfxCentipede + 1:
    case GfxCentipede + 2:
    case GfxCentipede + 3:
        Rotated(p, index - GfxCentipede, [&] {
            const QColor body(0x2b, 0x8a, 0x3e);
            for (int i = 0; i < 3; ++i) {
                const qreal y = 24 - i * 7.5;
                Line(p, { 8, y + 1 }, { 24, y - 1 }, Outline, 1.2);
            }
            // Tail first and head last, so that each segment overlaps the one behind it.
            Ellipse(p, { 16, 26 }, 5, 4.5, body.darker(115));
            Ellipse(p, { 16, 19 }, 5.5, 5, body);
            Ellipse(p, { 16, 11 }, 6, 5.5, body.lighter(115));
            Ellipse(p, { 13.5, 9 }, 1.6, 1.6, Qt::white, Outline, 0.6);
            Ellipse(p, { 18.5, 9 }, 1.6, 1.6, Qt::white, Outline, 0.6);
            Line(p, { 14, 6 }, { 11, 2 }, Outline, 1);
            Line(p, { 18, 6 }, { 21, 2 }, Outline, 1);
        });
        break;
    case GfxBouncyBall:
        Ellipse(p, { 16, 27.5 }, 7, 2, QColor(0, 0, 0, 70), QColor());
        Ellipse(p, { 16, 15 }, 10, 10, QColor(0xf7, 0x83, 0xac));
        Ellipse(p, { 12.5, 11 }, 3.2, 2.4, QColor(0xff, 0xde, 0xeb), QColor());
        break;
    case GfxBlob: {
        QPainterPath blob;
        blob.moveTo(5, 27);
        blob.cubicTo(2, 14, 8, 5, 16, 5);
        blob.cubicTo(24, 5, 30, 14, 27, 27);
        // Four arcs of 5.5 units each lead from 27 back to 5 and form a wavy lower edge. The last
        // one ends on the starting point, so the path needs no closing call.
        blob.quadTo(24, 24, 21.5, 27);
        blob.quadTo(18.75, 24, 16, 27);
        blob.quadTo(13.25, 24, 10.5, 27);
        blob.quadTo(8, 24, 5, 27);
        Shape(p, blob, QColor(0x51, 0xcf, 0x66));
        Ellipse(p, { 12, 14 }, 2.6, 3, Qt::white, Outline, 0.8);
        Ellipse(p, { 20, 14 }, 2.6, 3, Qt::white, Outline, 0.8);
        Ellipse(p, { 12, 15 }, 1.1, 1.4, Outline, QColor());
        Ellipse(p, { 20, 15 }, 1.1, 1.4, Outline, QColor());
        Ellipse(p, { 10, 9 }, 2, 1.3, QColor(0xb2, 0xf2, 0xbb), QColor());
        break;
    }
    case GfxAngryTeethNS:
        Teeth(p, QColor(0xf0, 0x3e, 0x3e), false, 0);
        break;
    case GfxAngryTeethE:
        Teeth(p, QColor(0xf0, 0x3e, 0x3e), false, 1);
        break;
    case GfxAngryTeethW:
        // West has no drawing of its own. The same side view is flipped, so changes to the profile
        // show up in both directions.
        Mirrored(p, [&] { Teeth(p, QColor(0xf0, 0x3e, 0x3e), false, 1); });
        break;
    case GfxFireBox: {
        QRadialGradient glow(QPointF(16, 16), 12);
        glow.setColorAt(0, QColor(0xff, 0xf3, 0xbf));
        glow.setColorAt(0.45, QColor(0xff, 0xa9, 0x4d));
        glow.setColorAt(1, QColor(0xc9, 0x2a, 0x2a));
        QPainterPath ball;
        for (int i = 0; i < 16; ++i) {
            const qreal a = i * M_PI / 8;
            // Sixteen points, 22.5 degrees apart, alternate between radius 12.5 and 9.5 and give a
            // star with eight spikes.
            const qreal r = i % 2 ? 9.5 : 12.5;
            const QPointF pt(16 + qCos(a) * r, 16 + qSin(a) * r);
            if (i == 0)
                ball.moveTo(pt);
            else
                ball.lineTo(pt);
        }
        ball.closeSubpath();
        p.setPen(QPen(QColor(0x86, 0x1b, 0x1b), 1));
        // Shape accepts plain colours only, so the gradient brush is set and the path drawn
        // directly.
        p.setBrush(glow);
        p.drawPath(ball);
        break;
    }
    case GfxCloneButton:
        Floor(p);
        Button(p, Red);
        break;
    case GfxTrapButton:
        Floor(p);
        Button(p, QColor(0x9c, 0x6b, 0x3c));
        break;
    case GfxIceCleats:
        Boot(p, QColor(0x74, 0xc0, 0xfc));
        // Five spikes, 4 units apart from x = 10 to 26, hang from the lower edge of the sole.
        for (qreal x = 10; x < 27; x += 4)
            Polygon(p, { { x, 27.5 }, { x + 2.4, 27.5 }, { x + 1.2, 30.5 } }, QColor(0xde, 0xe2, 0xe6), Outline, 0.7);
        break;
    case GfxMagnoShoes:
        Boot(p, QColor(0x86, 0x8e, 0x96));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Red, 3, Qt::SolidLine, Qt::FlatCap));
        // From 180 degrees over a sweep of 180 is the lower half, so the magnet is a U that opens
        // upwards.
        p.drawArc(QRectF(10, 9, 8, 8), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(0xde, 0xe2, 0xe6), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(11.5, 9), QPointF(11.5, 13));
        p.drawLine(QPointF(16.5, 9), QPointF(16.5, 13));
        break;
    case GfxFireBoots:
        Boot(p, Red);
        Flame(p, 14, 21, 10, 4);
        break;
    case GfxFlippers:
        for (qreal x : { 10.0, 22.0 }) {
            QPainterPath fin;
            fin.moveTo(x - 2.5, 4);
            fin.lineTo(x + 2.5, 4);
            fin.cubicTo(x + 3, 12, x + 7, 20, x + 6, 28);
            fin.quadTo(x, 25, x - 6, 28);
            fin.cubicTo(x - 7, 20, x - 3, 12, x - 2.5, 4);
            Shape(p, fin, QColor(0x10, 0x98, 0xad));
            Line(p, { x, 12 }, { x, 25 }, QColor(0x0b, 0x72, 0x85), 1);
        }
        break;
    case GfxToolThief:
        Thief(p, QColor(0x2f, 0x9e, 0x44));
        p.save();
        // The shift is given in tile units because it comes before the scaling. The boot then
        // covers about 12.7 to 21.7 across, in front of the chest.
        p.translate(9, 19);
        p.scale(0.45, 0.45);
        Boot(p, Red);
        p.restore();
        break;
    case GfxRedBomb:
        Bomb(p, Red);
        break;
    case GfxTrap:
        Floor(p);
        Bevel(p, QRectF(3, 3, 26, 26), QColor(0x6b, 0x47, 0x26), 2.5);
        // Five pairs of teeth, each 4.2 wide, span 6 to 27. Upper and lower tips meet at y = 16,
        // which shows the trap closed.
        for (int i = 0; i < 5; ++i) {
            const qreal x = 6 + i * 4.2;
            Polygon(p, { { x, 11 }, { x + 4.2, 11 }, { x + 2.1, 16 } }, QColor(0xce, 0xd4, 0xda), Outline, 0.6);
            Polygon(p, { { x, 21 }, { x + 4.2, 21 }, { x + 2.1, 16 } }, QColor(0xce, 0xd4, 0xda), Outline, 0.6);
        }
        break;
    case GfxTrapOpen:
        Floor(p);
        Bevel(p, QRectF(3, 3, 26, 26), QColor(0x6b, 0x47, 0x26), 2.5);
        p.fillRect(QRectF(6, 9, 20, 14), QColor(0x1a, 0x10, 0x08));
        // Here the teeth are 4 wide and span 6 to 26, the width of the dark pit. Their tips stop
        // at 9.5 and 22.5, so the jaws stand apart with the pit between them.
        for (int i = 0; i < 5; ++i) {
            const qreal x = 6 + i * 4;
            Polygon(p, { { x, 6 }, { x + 4, 6 }, { x + 2, 9.5 } }, QColor(0xce, 0xd4, 0xda), Outline, 0.6);
            Polygon(p, { { x, 26 }, { x + 4, 26 }, { x + 2, 22.5 } }, QColor(0xce, 0xd4, 0xda), Outline, 0.6);
        }
        break;
    case GfxCloningMachine:
        Bevel(p, QRectF(0, 0, 32, 32), QColor(0x86, 0x8e, 0x96), 3);
        p.fillRect(QRectF(7, 7, 18, 18), QColor(0x34, 0x3a, 0x40));
        p.setPen(QPen(QColor(0x5c, 0x94, 0xd6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(9.5, 9.5, 13, 13));
        break;
    case GfxCloneArrows:
        // One arrow at the north edge is repeated for the other three sides. Nothing else is
        // drawn, so the graphic works as an overlay.
        for (int d = 0; d < 4; ++d) {
            Rotated(p, d, [&] {
                Polygon(p, { { 16, 0.8 }, { 21.5, 6.8 }, { 10.5, 6.8 } }, QColor(0xff, 0xd4, 0x3b), Outline, 1);
            });
        }
        break;
    case GfxTunnelStrips:
        for (int d = 0; d < 4; ++d) {
            Rotated(p, d, [&] {
                QPainterPath arch;
                arch.moveTo(9.5, 0);
                // The ellipse is centred on the tile edge at (16, 0), and its lower half is taken.
                // The result is a half round opening that reaches 7 units into the tile.
                arch.arcTo(QRectF(9.5, -7, 13, 14), 180, 180);
                arch.closeSubpath();
                Shape(p, arch, QColor(0x2b, 0x2f, 0x33), QColor(0x86, 0x8e, 0x96), 1.6);
            });
        }
        break;
    case GfxClue:
        Bevel(p, QRectF(0, 0, 32, 32), QColor(0x1c, 0x7e, 0xd6), 3);
        PixelFont::drawCentred(p, 16.5, 16.5, QStringLiteral("?"), 3, Qt::white, Outline);
        break;
    case GfxForceRandom:
        Floor(p, ForceColor);
        for (int d = 0; d < 4; ++d) {
            // Each chevron spans 1.5 to 12.5, and the disc drawn afterwards has its rim at 12.5
            // too, so the four arrows seem to start from it.
            Rotated(p, d, [&] { Chevron(p, 6.5, QColor(0xff, 0xe0, 0x66), 5.5); });
        }
        Ellipse(p, { 16, 16 }, 3.5, 3.5, QColor(0xff, 0xe0, 0x66), Outline, 1);
        break;
    case GfxAreaControlButton:
        Floor(p);
        Button(p, QColor(0x7e, 0x3a, 0xd6));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1.2));
        p.drawRect(QRectF(12, 11.5, 8, 8));
        break;
    case GfxRevolvingDoorSW:
    case GfxRevolvingDoorNW:
    case GfxRevolvingDoorNE:
    case GfxRevolvingDoorSE:
        Floor(p);
        // The unturned picture has its bars along the west and south and its pivot in the
        // south-west corner. One clockwise turn moves that corner to the north-west, which matches
        // the order of the case labels.
        Rotated(p, index - GfxRevolvingDoorSW, [&] {
            const QColor bar(0xa0, 0x6e, 0x2d);
            p.fillRect(QRectF(1.5, 26.5, 26, 4), bar);
            p.fillRect(QRectF(1.5, 4.5, 4, 26), bar);
            p.setPen(QPen(Outline, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(1.5, 26.5, 26, 4));
            p.drawRect(QRectF(1.5, 4.5, 4, 26));
            Ellipse(p, { 3.5, 28.5 }, 3.2, 3.2, QColor(0xf5, 0xc5, 0x42), Outline, 1);
            p.setPen(QPen(bar.darker(120), 1.2, Qt::DashLine));
            p.drawArc(QRectF(-16, 12, 40, 40), 0, 90 * 16);
        });
        break;
    case GfxTimeBonus:
        Clock(p, 14, 14, 10);
        Badge(p, Green, QStringLiteral("+"));
        break;
    case GfxToggleClock:
        Clock(p, 14, 14, 10);
        Ellipse(p, { 24.5, 24.5 }, 6, 6, Blue, Outline, 1);
        p.setPen(QPen(Qt::white, 1.3));
        p.setBrush(Qt::NoBrush);
        // The arc runs from 30 to 330 degrees and leaves a gap on the right. The same open ring
        // marks the toggle bomb and the toggle chip.
        p.drawArc(QRectF(21, 21, 7, 7), 30 * 16, 300 * 16);
        break;
    case GfxTransformer:
        Floor(p);
        // The four contacts end at y = 5 before turning, exactly where the housing drawn next
        // begins.
        for (int d = 0; d < 4; ++d)
            Rotated(p, d, [&] { p.fillRect(QRectF(14, 1, 4, 4), WireColor); });
        Bevel(p, QRectF(5, 5, 22, 22), QColor(0x49, 0x50, 0x57), 2.5);
        p.setPen(QPen(Yellow, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({ { 10, 16 }, { 12, 11 }, { 14.5, 21 }, { 17, 11 }, { 19.5, 21 }, { 22, 16 } }));
        break;
    case GfxTrackSwitch:
        Ellipse(p, { 5.5, 5.5 }, 4.5, 4.5, Qt::white, Outline, 1);
        Ellipse(p, { 5.5, 5.5 }, 2.8, 2.8, Red, QColor());
        break;
    case GfxSteelWall:
        SteelWall(p);
        Rivets(p);
        break;
    case GfxSteelWallWiresAll:
        // The plate is not painted here. Only the centre patch and the rivets are, so the wires
        // and the steel around them have to come from other graphics.
        WireBridge(p, SteelColor, tileSize);
        Rivets(p);
        break;
    case GfxSteelWallWires:
        WireKnot(p);
        Rivets(p);
        break;
    case GfxFloorWiresAll:
        WireBridge(p, FloorColor, tileSize);
        break;
    case GfxFloorWires:
        WireKnot(p);
        break;
    case GfxTimeBomb:
        Bomb(p, QColor(0x34, 0x3a, 0x40));
        Clock(p, 15, 19, 5.5);
        break;
    case GfxHelmet: {
        QPainterPath dome;
        dome.moveTo(6, 22);
        dome.cubicTo(6, 8, 26, 8, 26, 22);
        dome.closeSubpath();
        Shape(p, dome, QColor(0xfa, 0xb0, 0x05));
        p.fillRect(QRectF(14.5, 10, 3, 12), QColor(0xff, 0xd4, 0x3b));
        QPainterPath brim;
        brim.addRoundedRect(QRectF(3, 21, 26, 4.5), 2, 2);
        Shape(p, brim, QColor(0xe6, 0x77, 0x00));
        break;
    }
    case GfxHikingBoots:
        Boot(p, QColor(0x8d, 0x55, 0x24));
        for (qreal y = 9; y < 18; y += 3.5) {
            Line(p, { 12, y }, { 17, y + 2 }, Qt::white, 1);
            Line(p, { 17, y }, { 12, y + 2 }, Qt::white, 1);
        }
        // Seven lugs from 9.5 to 27.5, starting right under the sole.
        for (qreal x = 9.5; x < 28; x += 3)
            p.fillRect(QRectF(x, 27.5, 1.8, 2), Outline);
        break;
    case GfxMaleOnly:
        Floor(p, QColor(0xc5, 0xd5, 0xea));
        MaleSign(p, QColor(0x19, 0x71, 0xc2));
        break;
    case GfxFemaleOnly:
        Floor(p, QColor(0xee, 0xcd, 0xdc));
        FemaleSign(p, QColor(0xc2, 0x25, 0x5c));
        break;
    case GfxLogicButton:
    case GfxReverseLogicButton: {
        // Both buttons share one drawing with ring and centre colours swapped; the reversed one
        // also gets a white bar instead of the highlight.
        const bool reverse = index == GfxReverseLogicButton;
        Ellipse(p, { 16, 16 }, 8.5, 8.5, reverse ? Red : QColor(0x49, 0x50, 0x57), Outline, 1.2);
        Ellipse(p, { 16, 16 }, 5.5, 5.5, reverse ? QColor(0x49, 0x50, 0x57) : Red, Outline, 1);
        if (reverse)
            p.fillRect(QRectF(13, 15.2, 6, 1.6), Qt::white);
        else
            Ellipse(p, { 14.5, 14.5 }, 1.6, 1.2, QColor(0xff, 0xa8, 0xa8), QColor());
        break;
    }
    case GfxFlameJetOff:
    case GfxFlameJetOn:
        Floor(p);
        Ellipse(p, { 16, 16 }, 9, 9, QColor(0x49, 0x50, 0x57), Outline, 1.2);
        for (QPointF at : { QPointF(13, 13), QPointF(19, 13), QPointF(13, 19), QPointF(19, 19), QPointF(16, 16) })
            Ellipse(p, at, 1.4, 1.4, QColor(0x1a, 0x1b, 0x1e), QColor());
        // The jet itself is identical in both states, so switching between the pictures only adds
        // or removes the flames. The middle flame is drawn last and stands in front.
        if (index == GfxFlameJetOn) {
            Flame(p, 11, 20, 15, 5);
            Flame(p, 21, 20, 15, 5);
            Flame(p, 16, 22, 20, 6);
        }
        break;
    case GfxFlameJetButton:
        Floor(p);
        Button(p, QColor(0xf7, 0x67, 0x07));
        Flame(p, 16, 20, 9, 3.5);
        break;
    case GfxLightning:
        Polygon(p, { { 19, 2 }, { 8, 18 }, { 15, 18 }, { 11, 30 }, { 25, 12 }, { 17.5, 12 }, { 22, 2 } },
                QColor(0xff, 0xe0, 0x66), QColor(0xe6, 0x77, 0x00), 1.3);
        break;
    case GfxYellowTankControl:
        Floor(p);
        Bevel(p, QRectF(4, 4, 24, 24), QColor(0xfa, 0xb0, 0x05), 2.5);
        for (int d = 0; d < 4; ++d)
            Rotated(p, d, [&] { Polygon(p, { { 16, 8 }, { 19.5, 12 }, { 12.5, 12 } }, Outline, QColor()); });
        Ellipse(p, { 16, 16 }, 2.5, 2.5, Outline, QColor());
        break;
    case GfxMirrorUnderlay:
        Ellipse(p, { 16, 16 }, 14, 14, QColor(0xd0, 0xd4, 0xff, 150), QColor(0x91, 0x97, 0xe0), 1.5);
        Line(p, { 6, 14 }, { 14, 6 }, QColor(255, 255, 255, 200), 1.6);
        Line(p, { 18, 26 }, { 26, 18 }, QColor(255, 255, 255, 200), 1.6);
        break;
    case GfxBowlingBall:
        Ellipse(p, { 16, 16 }, 11, 11, QColor(0x36, 0x4f, 0xc7));
        Ellipse(p, { 11.5, 10.5 }, 3, 2, QColor(0x91, 0xa7, 0xff), QColor());
        for (QPointF at : { QPointF(17, 10.5), QPointF(21.5, 13), QPointF(19.5, 17.5) })
            Ellipse(p, at, 1.7, 1.7, QColor(0x10, 0x14, 0x30), QColor());
        break;
    case GfxRover:
    case GfxRover + 1:
    case GfxRover + 2:
    case GfxRover + 3:
        Rotated(p, index - GfxRover, [&] {
            for (QPointF at : { QPointF(6, 9), QPointF(26, 9), QPointF(6, 23), QPointF(26, 23) }) {
                QPainterPath wheel;
                wheel.addRoundedRect(QRectF(at.x() - 3, at.y() - 4, 6, 8), 1.5, 1.5);
                Shape(p, wheel, Outline, Outline, 0.5);
            }
            QPainterPath body;
            body.addRoundedRect(QRectF(8, 6, 16, 21), 4, 4);
            Shape(p, body, QColor(0xad, 0xb5, 0xbd));
            p.fillRect(QRectF(11, 16, 10, 8), QColor(0x86, 0x8e, 0x96));
            Ellipse(p, { 16, 10.5 }, 3.5, 2.5, Red, Outline, 1);
            Ellipse(p, { 15, 10 }, 1.1, 0.8, QColor(0xff, 0xc9, 0xc9), QColor());
        });
        break;
    case GfxTimePenalty:
        Clock(p, 14, 14, 10);
        Badge(p, Red, QStringLiteral("-"));
        break;
    case GfxPanelN:
    case GfxPanelE:
    case GfxPanelS:
    case GfxPanelW:
        // The panel takes up 5.5 units along the north side and leaves the rest transparent, so
        // the tile under it remains visible.
        Rotated(p, index - GfxPanelN, [&] {
            const QColor panel(0x0c, 0x85, 0x99);
            p.fillRect(QRectF(0, 0, 32, 4.5), panel);
            p.fillRect(QRectF(0, 0, 32, 1.2), panel.lighter(160));
            p.fillRect(QRectF(0, 4.5, 32, 1), Outline);
            for (qreal x : { 4.0, 16.0, 28.0 })
                Ellipse(p, { x, 2.5 }, 1, 1, panel.lighter(190), QColor());
        });
        break;
    case GfxCanopy:
    case GfxCanopyLayered: {
        if (index == GfxCanopyLayered)
            p.setOpacity(0.55);
        const QColor leaf(0x2b, 0x8a, 0x3e);
        p.fillRect(QRectF(0, 0, 32, 32), leaf.darker(120));
        p.setPen(QPen(leaf.darker(160), 1));
        for (int row = 0; row < 5; ++row) {
            // Columns start at -1 because a leaf is 10 units wide on a grid of 8. The one centred
            // at -4 still reaches x = 1 and closes the left edge, and odd rows are shifted by half
            // a column.
            for (int col = -1; col < 5; ++col) {
                const qreal cx = col * 8 + (row % 2) * 4 + 4;
                const qreal cy = row * 7 + 2;
                p.setBrush(row % 2 ? leaf : leaf.lighter(120));
                p.drawChord(QRectF(cx - 5, cy - 3, 10, 10), 180 * 16, 180 * 16);
            }
        }
        break;
    }
    case GfxRailroadSign:
        p.fillRect(QRectF(14.5, 12, 3, 18), QColor(0x49, 0x50, 0x57));
        for (int side : { -1, 1 }) {
            p.save();
            p.translate(16, 11);
            // The boards are turned by 35 degrees either way about their crossing point (16, 11).
            // Saving and restoring inside the loop keeps the second turn from adding to the first.
            p.rotate(side * 35);
            QPainterPath board;
            board.addRect(QRectF(-13, -2.8, 26, 5.6));
            Shape(p, board, Qt::white, Red, 1.4);
            p.restore();
        }
        Ellipse(p, { 16, 11 }, 1.5, 1.5, Outline, QColor());
        break;
    case GfxGlyphBase:
        Bevel(p, QRectF(0, 0, 32, 32), QColor(0x2a, 0x34, 0x42), 2);
        break;
    case GfxLogicDoorOpen:
        Floor(p);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x70, 0x48, 0xe8), 2, Qt::DashLine));
        p.drawRect(QRectF(3, 3, 26, 26));
        Line(p, { 16, 10 }, { 16, 22 }, QColor(0x70, 0x48, 0xe8), 1.5);
        Ellipse(p, { 16, 16 }, 2.2, 2.2, QColor(0x70, 0x48, 0xe8), QColor());
        break;
    case GfxLogicDoorClosed:
        Bevel(p, QRectF(0, 0, 32, 32), QColor(0x70, 0x48, 0xe8), 3);
        Line(p, { 16, 5 }, { 16, 27 }, QColor(0xd0, 0xbf, 0xff), 1.5);
        Line(p, { 5, 16 }, { 27, 16 }, QColor(0xd0, 0xbf, 0xff), 1.5);
        Ellipse(p, { 16, 16 }, 4, 4, QColor(0xd0, 0xbf, 0xff), Outline, 1);
        break;
    case GfxPointFlag10:
        PointFlag(p, QColor(0x2f, 0x9e, 0x44), QStringLiteral("10"));
        break;
    case GfxPointFlag100:
        PointFlag(p, QColor(0x1c, 0x7e, 0xd6), QStringLiteral("100"));
        break;
    case GfxPointFlag1000:
        PointFlag(p, QColor(0xc9, 0x2a, 0x2a), QStringLiteral("1000"));
        break;
    case GfxPointFlag2x:
        PointFlag(p, QColor(0xe6, 0x77, 0x00), QStringLiteral("2X"));
        break;
    case GfxStayUpWall:
        Bricks(p, QRectF(0, 0, 32, 32), QColor(0x7d, 0x6a, 0x55));
        // A box at (8, 8) spans 8 to 24 and is centred on the tile, so the half turn used for the
        // next graphic flips the arrow in place.
        Arrow(p, 8, 8);
        break;
    case GfxPopDownWall:
        Bricks(p, QRectF(0, 0, 32, 32), QColor(0x55, 0x6a, 0x7d));
        Rotated(p, 2, [&] { Arrow(p, 8, 8); });
        break;
    case GfxNotAllowed:
        p.setBrush(Qt::NoBrush);
        // The sign is drawn twice, 5 units wide in dark red and then 3 units wide in light red,
        // which leaves a rim of one unit around ring and bar.
        p.setPen(QPen(QColor(0x86, 0x1b, 0x1b), 5));
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
        p.setPen(QPen(QColor(0xfa, 0x52, 0x52), 3));
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
        break;
    case GfxDirectionalBlock:
        Block(p, QColor(0x5c, 0x7c, 0xfa), 212, false);
        break;
    case GfxDirectionalArrows:
        for (int d = 0; d < 4; ++d) {
            Rotated(p, d, [&] {
                Polygon(p, { { 16, 1 }, { 22, 7.2 }, { 10, 7.2 } }, Qt::white, Outline, 1.1);
            });
        }
        break;
    case GfxFloorMimic: {
        QPainterPath body;
        body.addRoundedRect(QRectF(2.5, 3.5, 27, 26), 6, 6);
        Shape(p, body, FloorColor, FloorColor.darker(160), 1.5);
        Polygon(p, { { 8, 12 }, { 14, 13.5 }, { 8, 15 } }, QColor(0xfc, 0xc4, 0x19), Outline, 0.8);
        Polygon(p, { { 24, 12 }, { 18, 13.5 }, { 24, 15 } }, QColor(0xfc, 0xc4, 0x19), Outline, 0.8);
        p.setPen(QPen(Outline, 1.2));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({ { 8, 20 }, { 11, 24 }, { 14, 20 }, { 17, 24 }, { 20, 20 }, { 23, 24 }, { 24, 20 } }));
        break;
    }
    case GfxToggleBomb:
        Bomb(p, QColor(0x37, 0xb2, 0x4d));
        p.setPen(QPen(Qt::white, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(10.5, 14.5, 9, 9), 30 * 16, 300 * 16);
        break;
    case GfxToggleICQuib:
        p.setOpacity(0.8);
        Chip(p, QColor(0x2b, 0x8a, 0x3e), QColor(0xf5, 0xc5, 0x42));
        // Back to full opacity so that the white ring stays solid on the slightly transparent
        // chip.
        p.setOpacity(1);
        p.setPen(QPen(Qt::white, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(12, 12, 9, 9), 30 * 16, 300 * 16);
        break;
    case GfxSwitchOff:
    case GfxSwitchOn: {
        // Only the lever and its housing are drawn here. The round plate is its own graphic, so
        // both positions can share it.
        const bool on = index == GfxSwitchOn;
        p.fillRect(QRectF(12, 13, 8, 6), Outline);
        const QPointF knob = on ? QPointF(23, 7) : QPointF(9, 7);
        Line(p, { 16, 16 }, knob, QColor(0xce, 0xd4, 0xda), 2.5);
        Ellipse(p, knob, 3.5, 3.5, on ? QColor(0x40, 0xc0, 0x57) : Red, Outline, 1);
        break;
    }
    case GfxSwitchBase:
        Floor(p);
        Ellipse(p, { 16, 16 }, 10, 10, QColor(0x49, 0x50, 0x57), Outline, 1.2);
        Ellipse(p, { 16, 16 }, 7, 7, QColor(0x34, 0x3a, 0x40), QColor());
        break;
    case GfxKeyThief:
        Thief(p, QColor(0x70, 0x48, 0xe8));
        p.save();
        p.translate(8.5, 17.5);
        p.scale(0.5, 0.5);
        Key(p, Yellow);
        p.restore();
        break;
    case GfxGhost:
    case GfxGhost + 1:
    case GfxGhost + 2:
    case GfxGhost + 3:
        Rotated(p, index - GfxGhost, [&] {
            QPainterPath ghost;
            ghost.moveTo(6, 16);
            ghost.arcTo(QRectF(6, 4, 20, 22), 180, -180);
            ghost.lineTo(26, 28);
            ghost.quadTo(23.5, 24.5, 21, 28);
            ghost.quadTo(18.5, 24.5, 16, 28);
            ghost.quadTo(13.5, 24.5, 11, 28);
            ghost.quadTo(8.5, 24.5, 6, 28);
            ghost.closeSubpath();
            Shape(p, ghost, QColor(0xf1, 0xf3, 0xf5, 235), QColor(0x86, 0x8e, 0x96), 1.3);
            Ellipse(p, { 12, 12 }, 2.6, 3.2, Qt::white, Outline, 0.8);
            Ellipse(p, { 20, 12 }, 2.6, 3.2, Qt::white, Outline, 0.8);
            // The pupils sit 1.5 units above the middle of the eyes, so the ghost looks the way it
            // is heading after the turn.
            Ellipse(p, { 12, 10.5 }, 1.3, 1.5, QColor(0x1c, 0x7e, 0xd6), QColor());
            Ellipse(p, { 20, 10.5 }, 1.3, 1.5, QColor(0x1c, 0x7e, 0xd6), QColor());
        });
        break;
    case GfxSteelFoil: {
        QLinearGradient metal(4, 6, 28, 26);
        metal.setColorAt(0, QColor(0xf8, 0xf9, 0xfa));
        metal.setColorAt(0.5, QColor(0xad, 0xb5, 0xbd));
        metal.setColorAt(1, QColor(0xe9, 0xec, 0xef));
        p.setPen(QPen(QColor(0x49, 0x50, 0x57), 1.2));
        p.setBrush(metal);
        p.drawPolygon(QPolygonF({ { 5, 8 }, { 13, 5 }, { 20, 7 }, { 27, 5 }, { 26, 15 }, { 28, 25 }, { 18, 27 },
                                  { 10, 26 }, { 4, 27 }, { 6, 17 } }));
        Line(p, { 9, 10 }, { 15, 22 }, QColor(0x86, 0x8e, 0x96), 0.8);
        Line(p, { 20, 9 }, { 22, 22 }, QColor(0x86, 0x8e, 0x96), 0.8);
        break;
    }
    case GfxTurtle:
        Water(p);
        for (QPointF at : { QPointF(8, 9), QPointF(24, 9), QPointF(8, 23), QPointF(24, 23) })
            Ellipse(p, at, 3, 2.2, QColor(0x82, 0xc9, 0x1e), Outline, 0.8);
        Ellipse(p, { 16, 5.5 }, 3, 3, QColor(0x82, 0xc9, 0x1e), Outline, 0.8);
        Ellipse(p, { 16, 17 }, 9, 10, QColor(0x2b, 0x8a, 0x3e));
        p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({ { 16, 12 }, { 20, 14.5 }, { 20, 19.5 }, { 16, 22 }, { 12, 19.5 }, { 12, 14.5 } }));
        break;
    case GfxSecretEye: {
        QPainterPath eye;
        eye.moveTo(3, 16);
        eye.quadTo(16, 4, 29, 16);
        eye.quadTo(16, 28, 3, 16);
        Shape(p, eye, Qt::white, Outline, 1.5);
        Ellipse(p, { 16, 16 }, 6, 6, QColor(0x1c, 0x7e, 0xd6), Outline, 1);
        Ellipse(p, { 16, 16 }, 2.6, 2.6, Outline, QColor());
        Ellipse(p, { 14, 14 }, 1.2, 1.2, Qt::white, QColor());
        // Lashes fan outwards, as the outer ends use 5.5 units per step and the inner ones 4.5.
        // The middle lash runs from (16, 8.6) to (16, 4.9), the outermost on the right from (25,
        // 9.8) to (27, 6.5).
        for (int i = -2; i <= 2; ++i)
            Line(p, { 16 + i * 4.5, 9.8 - (2 - qAbs(i)) * 0.6 }, { 16 + i * 5.5, 6.5 - (2 - qAbs(i)) * 0.8 }, Outline, 1);
        break;
    }
    case GfxBribe: {
        QPainterPath bag;
        bag.moveTo(12, 9);
        bag.cubicTo(2, 16, 4, 29, 16, 29);
        bag.cubicTo(28, 29, 30, 16, 20, 9);
        bag.closeSubpath();
        Shape(p, bag, QColor(0xc9, 0xa2, 0x27));
        Polygon(p, { { 11, 3 }, { 21, 3 }, { 19, 9 }, { 13, 9 } }, QColor(0xc9, 0xa2, 0x27), Outline, 1.2);
        p.fillRect(QRectF(12, 8, 8, 2.2), QColor(0x86, 0x5a, 0x2c));
        PixelFont::drawCentred(p, 16.5, 20, QStringLiteral("$"), 1.6, QColor(0x2b, 0x8a, 0x3e));
        break;
    }
    case GfxSpeedShoes: {
        QPainterPath shoe;
        shoe.moveTo(11, 13);
        shoe.lineTo(18, 13);
        shoe.lineTo(20, 18);
        shoe.lineTo(27, 20);
        shoe.quadTo(30, 22, 29, 26);
        shoe.lineTo(10, 26);
        shoe.closeSubpath();
        Shape(p, shoe, Qt::white);
        Polygon(p, { { 10, 24 }, { 29.2, 24 }, { 29, 27.5 }, { 10, 27.5 } }, QColor(0x37, 0xb2, 0x4d), Outline, 1);
        Line(p, { 14, 17 }, { 22, 22 }, QColor(0x37, 0xb2, 0x4d), 2);
        for (int i = 0; i < 3; ++i)
            Line(p, { 2, 14.0 + i * 4.5 }, { 8, 14.0 + i * 4.5 }, QColor(0x37, 0xb2, 0x4d), 1.6);
        break;
    }
    case GfxHook:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x86, 0x5a, 0x2c), 1.6, Qt::DashLine));
        p.drawLine(QPointF(16, 2), QPointF(16, 10));
        // The hook is traced twice, 4 units wide in the dark colour and then 2 units wide in grey,
        // so that a rim of one unit remains. Both passes must use the same line and arcs. The arcs
        // are lower halves that meet the stem at x = 16.
        p.setPen(QPen(Outline, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 10), QPointF(16, 26));
        p.drawArc(QRectF(6, 16, 10, 12), 180 * 16, 180 * 16);
        p.drawArc(QRectF(16, 16, 10, 12), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(0xad, 0xb5, 0xbd), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 10), QPointF(16, 26));
        p.drawArc(QRectF(6, 16, 10, 12), 180 * 16, 180 * 16);
        p.drawArc(QRectF(16, 16, 10, 12), 180 * 16, 180 * 16);
        Ellipse(p, { 16, 10 }, 2.5, 2.5, QColor(0xad, 0xb5, 0xbd), Outline, 1.2);
        break;
    case GfxWireCross:
        Floor(p);
        WireCross(p, tileSize);
        break;
    case GfxExplosion: {
        QPainterPath burst;
        QPainterPath core;
        for (int i = 0; i < 24; ++i) {
            const qreal a = i * M_PI / 12;
            // Of 24 points spaced 15 degrees apart, odd ones lie at radius 7 and form the notches.
            // Even ones alternate between 15 and 12, giving six long and six short spikes. The
            // core uses the same points at 0.55 of the radius.
            const qreal r = i % 2 ? 7 : (i % 4 ? 12 : 15);
            const QPointF pt(16 + qCos(a) * r, 16 + qSin(a) * r);
            const QPointF inner(16 + qCos(a) * r * 0.55, 16 + qSin(a) * r * 0.55);
            if (i == 0) {
                burst.moveTo(pt);
                core.moveTo(inner);
            } else {
                burst.lineTo(pt);
                core.lineTo(inner);
            }
        }
        burst.closeSubpath();
        core.closeSubpath();
        Shape(p, burst, QColor(0xf7, 0x67, 0x07), QColor(0xc9, 0x2a, 0x2a), 1.2);
        Shape(p, core, QColor(0xff, 0xe0, 0x66), QColor());
        break;
    }
    default:
        // These graphics form runs of consecutive indices, so they are tested as ranges and the
        // offset in the run selects the variant. For players that offset is the facing, and 3,
        // west, is the mirrored east view.
        if (index >= GfxPlayerQuib && index < GfxPlayerQuib + 4) {
            const int facing = index - GfxPlayerQuib;
            const auto quib = [&](int side) { Player(p, QColor(0x19, 0x71, 0xc2), QColor(0x6b, 0x3e, 0x1e), false, side); };
            if (facing == 3)
                Mirrored(p, [&] { quib(1); });
            else
                quib(facing);
        } else if (index >= GfxPlayerVessany && index < GfxPlayerVessany + 4) {
            const int facing = index - GfxPlayerVessany;
            const auto vessany = [&](int side) { Player(p, QColor(0xc2, 0x25, 0x5c), QColor(0xe0, 0xa8, 0x30), true, side); };
            if (facing == 3)
                Mirrored(p, [&] { vessany(1); });
            else
                vessany(facing);
        } else if (index >= GfxShip && index < GfxShip + 4) {
            Rotated(p, index - GfxShip, [&] {
                Polygon(p, { { 16, 2.5 }, { 28, 27 }, { 16, 21.5 }, { 4, 27 } }, QColor(0xce, 0xd4, 0xda), Outline, 1.3);
                Line(p, { 16, 6 }, { 16, 21 }, QColor(0x86, 0x8e, 0x96), 1);
                Ellipse(p, { 16, 14 }, 2.6, 4, QColor(0x3b, 0xc9, 0xdb), Outline, 0.8);
            });
        } else if (index >= GfxBlueTank && index < GfxBlueTank + 4) {
            Rotated(p, index - GfxBlueTank, [&] { Tank(p, Blue); });
        } else if (index >= GfxYellowTank && index < GfxYellowTank + 4) {
            Rotated(p, index - GfxYellowTank, [&] { Tank(p, QColor(0xfa, 0xb0, 0x05)); });
        } else if (index >= GfxTimidTeethNS && index <= GfxTimidTeethW) {
            // The three graphics follow in the order front, east, west, so for the first two the
            // offset is already the side that Teeth expects.
            const QColor face(0x74, 0xc0, 0xfc);
            if (index == GfxTimidTeethW)
                Mirrored(p, [&] { Teeth(p, face, true, 1); });
            else
                Teeth(p, face, true, index - GfxTimidTeethNS);
        } else if (index >= GfxTrackSleepers && index < GfxTrackRails + 6) {
            // Six pieces make up each part, so the offset divides into part and piece. An offset
            // of 13 gives part 2 and piece 1, the solid rails of the first curve turned once.
            const int part = (index - GfxTrackSleepers) / 6;
            Track(p, (index - GfxTrackSleepers) % 6, part);
        } else if (index >= GfxLogicGate && index < GfxLogicGate + 24) {
            // Four directions per kind: a value of 9 is kind 2 in direction 1, an or gate pointing
            // east.
            const int value = index - GfxLogicGate;
            LogicGate(p, value / 4, value % 4);
        } else if (index >= GfxLogicGateLatchCCW && index < GfxLogicGateLatchCCW + 4) {
            // Kind 6 has no case of its own in LogicGate. It lands in the latch branch, where
            // being different from 4 makes the arrow run anticlockwise.
            LogicGate(p, 6, index - GfxLogicGateLatchCCW);
        } else if (index >= GfxLogicGateCounter && index < GfxLogicGateCounter + 10) {
            // Ten pictures, one per digit, with the offset itself as the digit. The box is not
            // turned, so the digit stays upright.
            QPainterPath box;
            box.addRoundedRect(QRectF(7.5, 7.5, 17, 17), 2, 2);
            Shape(p, box, QColor(0x2a, 0x34, 0x42), Outline, 1.5);
            PixelFont::drawCentred(p, 16.5, 16.5, QString::number(index - GfxLogicGateCounter), 2,
                                   QColor(0x69, 0xdb, 0x7c));
        } else if (index >= GfxStyledFloor && index < GfxStyledFloor + 4) {
            StyledFloor(p, index - GfxStyledFloor, false);
        } else if (index >= GfxStyledWall && index < GfxStyledWall + 4) {
            StyledFloor(p, index - GfxStyledWall, true);
        } else if (index >= GfxGlyphs && index < GfxCount) {
            // Each graphic packs four codes into its quadrants, so the first one holds the arrows
            // 0x1C to 0x1F. As the first code is a multiple of 4, bit 0 always picks the column
            // and bit 1 the row: 0x1D goes to the upper right, 0x1E to the lower left.
            const int first = 0x1C + (index - GfxGlyphs) * 4;
            for (int code = first; code < first + 4; ++code)
                Glyph(p, code, (code & 1) ? 16 : 0, (code & 2) ? 16 : 0);
        }
        // 233 and 235-238 are never drawn and stay empty.
        break;
    }
}

// Returns the sheet with cells filled column by column: an index gives column index / 16 and row
// index % 16. At 32 pixels, graphic 35 is in column 2 and row 3 and starts at (64, 96). Only
// indices below 256 fit in the image.
QImage TileArt::sheet(int tileSize)
{
    QImage image(16 * tileSize, 16 * tileSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Clearing it gives overlays and unused cells a
    // transparent background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int index = 0; index < GfxCount; ++index) {
        // Undoes offset, clip and scale after each graphic, and with them the opacity, pen and
        // render hints that draw leaves behind. Without it a half transparent graphic would fade
        // the ones that follow.
        painter.save();
        painter.translate((index / 16) * tileSize, (index % 16) * tileSize);
        // Set after the offset but before the scale, so it covers exactly the pixels of this cell.
        // Waves, specks and outlines that run past the tile are cut here and cannot reach a
        // neighbouring graphic.
        painter.setClipRect(QRect(0, 0, tileSize, tileSize));
        painter.scale(tileSize / 32.0, tileSize / 32.0);
        draw(painter, index, tileSize);
        painter.restore();
    }
    // Ends painting before the image is handed out, so that no active painter still refers to it.
    painter.end();
    return image;
}
