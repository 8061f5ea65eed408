// Draws the application icon at 16, 32, 48 and 256 pixels: a small photograph (sky, sun,
// hills) in a light frame with a retouching pencil across its corner.
// Run once: lumetto_make_icons OUTDIR; the PNGs are kept in res/icons. lumetto.svg there
// draws the same shapes in the same 48-unit square.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

static QImage DrawIcon(int nSize)
{
    QImage image(nSize, nSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(nSize / 48.0, nSize / 48.0);

    // The photograph with its white border.
    painter.setPen(QPen(QColor(60, 60, 70), 1.5));
    painter.setBrush(QColor(250, 250, 245));
    painter.drawRoundedRect(QRectF(2, 6, 40, 34), 3, 3);
    QLinearGradient sky(0, 9, 0, 36);
    sky.setColorAt(0, QColor(70, 140, 230));
    sky.setColorAt(1, QColor(180, 220, 250));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRect(QRectF(6, 10, 32, 26));
    painter.setBrush(QColor(255, 200, 40));
    painter.drawEllipse(QPointF(30, 17), 4.5, 4.5);
    QPainterPath hills;
    hills.moveTo(6, 36);
    hills.lineTo(6, 29);
    hills.cubicTo(12, 22, 18, 22, 23, 28);
    hills.cubicTo(27, 24, 33, 24, 38, 30);
    hills.lineTo(38, 36);
    hills.closeSubpath();
    painter.setBrush(QColor(60, 150, 70));
    painter.drawPath(hills);

    // The pencil, lying from the lower right towards the centre.
    painter.translate(40, 40);
    painter.rotate(-135);
    painter.setPen(QPen(QColor(60, 40, 20), 1.0));
    painter.setBrush(QColor(240, 90, 60));
    painter.drawRect(QRectF(0, -3.5, 20, 7));
    painter.setBrush(QColor(240, 210, 160));
    QPainterPath tip;
    tip.moveTo(20, -3.5);
    tip.lineTo(27, 0);
    tip.lineTo(20, 3.5);
    tip.closeSubpath();
    painter.drawPath(tip);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawEllipse(QPointF(26, 0), 1.2, 1.2);
    return image;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString strDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    for (int nSize : {16, 32, 48, 256})
        if (!DrawIcon(nSize).save(strDir + QStringLiteral("/lumetto-%1.png").arg(nSize)))
            return 1;
    return 0;
}
