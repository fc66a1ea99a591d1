#pragma once

#include <QColor>
#include <QString>

class QPainter;

// A 5 x 7 pixel font for the printable codes 0x20-0x5F, so the sheet never
// depends on the fonts installed on the build machine.
class PixelFont {
public:
    static constexpr int GlyphWidth = 5;
    static constexpr int GlyphHeight = 7;

    // Draws text with its top-left corner at (x, y), each font pixel a
    // scale x scale square; outline, when valid, is a one-unit border.
    static void draw(QPainter& painter, qreal x, qreal y, const QString& text, qreal scale,
                     const QColor& color, const QColor& outline = QColor());
    static qreal width(const QString& text, qreal scale);
    // Draws the text centred on (cx, cy).
    static void drawCentred(QPainter& painter, qreal cx, qreal cy, const QString& text,
                            qreal scale, const QColor& color, const QColor& outline = QColor());

private:
    static const char* const* rows(char ch);
};
