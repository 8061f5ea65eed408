// The preview: the working picture fitted into its area, upright, in device pixels.
#include <QPalette>

#include <cstring>

#include "picture/dib_image.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"
#include "ui/preview_fit.h"

class PreviewTest : public WindowFixture {
    Q_OBJECT

private slots:
    void previewGeometry_data();
    void previewGeometry();
    void smallerPictureLeavesNothingBehind();
    void openedPhotoShowsItsOwnResult();
    void previewIsUpright();
    void previewHasDevicePixels();
    void wholePictureShowsOverTheFrame_data();
    void wholePictureShowsOverTheFrame();
};

void PreviewTest::previewGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("taller") << QSize(300, 400) << QRect(76, 0, 290, 387);
    QTest::newRow("wider") << QSize(640, 480) << QRect(0, 28, 442, 331);
    QTest::newRow("same shape") << QSize(884, 774) << QRect(0, 0, 442, 387);
}

void PreviewTest::previewGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    std::unique_ptr<DibImage> pDib = DibImage::Create(picture.width(), picture.height());
    std::memset(pDib->Bits(), 0xFF, pDib->SizeBytes());
    dlg.m_engine.AttachSource(std::move(pDib));
    dlg.m_engine.m_nType = EFFECT_TYPE_END;  // no effect: an all-black working picture
    dlg.DrawPreview(1);
    QCOMPARE(dlg.PreviewRect(), expected);
    const QImage& surface = dlg.PreviewSurface();
    QCOMPARE(surface.size(), QSize(442, 387));
    const QRgb face = dlg.palette().color(QPalette::Button).rgb();
    QCOMPARE(surface.pixel(expected.center()), qRgb(0, 0, 0));
    if (expected.x() > 0)
        QCOMPARE(surface.pixel(expected.x() - 1, 100), face);
    if (expected.y() > 0)
        QCOMPARE(surface.pixel(100, expected.y() - 1), face);
}

void PreviewTest::smallerPictureLeavesNothingBehind()
{
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    QVERIFY(WriteTestJpeg(Path("big.jpg"), 884, 774));
    QVERIFY(WriteTestJpeg(Path("tall.jpg"), 60, 160));
    AppSettings.CompressDenom = 1;
    LoadByDrop(QStringLiteral("big.jpg"));
    QVERIFY(dlg.PreviewSurface().pixel(5, 200) != dlg.palette().color(QPalette::Button).rgb());
    LoadByDrop(QStringLiteral("tall.jpg"));
    const QRgb face = dlg.palette().color(QPalette::Button).rgb();
    QCOMPARE(dlg.PreviewSurface().pixel(5, 200), face);
    QCOMPARE(dlg.PreviewSurface().pixel(436, 5), face);
    // Painting alone draws the same picture without processing it again.
    MarkWork();
    dlg.repaint();
    QVERIFY(WorkMarked());
}

void PreviewTest::openedPhotoShowsItsOwnResult()
{
    // The effect runs while the photo decodes; each opening, also of a photo of the same
    // size whose result may take the last one's memory, shows exactly a fresh pass.
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    QVERIFY(WriteTestJpeg(Path("a.jpg"), 300, 500, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 40}; }));
    QVERIFY(WriteTestJpeg(Path("b.jpg"), 300, 500, [](int x, int y) { return Rgb{200, uint8_t(x ^ y), uint8_t(y)}; }));
    AppSettings.CompressDenom = 1;
    for (const char* pszName : {"a.jpg", "b.jpg", "a.jpg"}) {
        LoadByDrop(QString::fromLatin1(pszName));
        const QImage shown = dlg.PreviewSurface().copy();
        std::vector<uint8_t> bytes;
        QCOMPARE(dlg.m_engine.SaveJpegToMemory(&bytes, 90, dlg.m_engine.m_pWork.get()), 0);
        dlg.DrawPreview(1);
        QCOMPARE(shown, dlg.PreviewSurface());
        std::vector<uint8_t> again;
        QCOMPARE(dlg.m_engine.SaveJpegToMemory(&again, 90, dlg.m_engine.m_pWork.get()), 0);
        QVERIFY(bytes == again);
    }
}

void PreviewTest::previewIsUpright()
{
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    // Memory row 0 is the bottom of the picture: the lower half white, the upper black.
    std::unique_ptr<DibImage> pDib = DibImage::Create(442, 387);
    std::memset(pDib->Bits(), 0xFF, pDib->Stride() * 190);
    dlg.m_engine.AttachSource(std::move(pDib));
    dlg.m_engine.m_nType = 3;
    dlg.DrawPreview(1);
    QCOMPARE(qGray(dlg.PreviewSurface().pixel(200, 50)), 0);
    QVERIFY(qGray(dlg.PreviewSurface().pixel(200, 330)) > 240);
}

void PreviewTest::previewHasDevicePixels()
{
    CRetouchDlg& dlg = OpenDialog();
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    pArea->resize(442, 387);
    const qreal dpr = pArea->devicePixelRatioF();
    // Run as it is and again under QT_SCALE_FACTOR, which must then take effect.
    bool bScaled = false;
    const double fScale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&bScaled);
    QCOMPARE(dpr, bScaled ? fScale : 1.0);

    // A picture of twice the area's size in one-pixel columns, alternately white and black.
    const auto stripes = [] {
        std::unique_ptr<DibImage> pDib = DibImage::Create(884, 774);
        for (int y = 0; y < 774; ++y)
            for (int x = 0; x < 884; x += 2)
                std::memset(pDib->Bits() + static_cast<size_t>(y) * pDib->Stride() + static_cast<size_t>(x) * 3, 0xFF, 3);
        return pDib;
    };
    dlg.m_engine.AttachSource(stripes());
    dlg.m_engine.m_pWork->Attach(stripes());  // drawn as it is, without an effect
    dlg.DrawPreview(0);

    QCOMPARE(dlg.PreviewRect(), QRect(0, 0, 442, 387));  // the fit stays in logical units
    const QImage& surface = dlg.PreviewSurface();
    const QSize device(qRound(442 * dpr), qRound(387 * dpr));
    QCOMPARE(surface.size(), device);
    QCOMPARE(surface.devicePixelRatio(), dpr);
    // What is painted on the screen: the grab of the area, in device pixels.
    const QImage painted = dlg.grab(pArea->geometry()).toImage();
    QCOMPARE(painted.size(), device);
    const int y = device.height() / 2;
    for (const QImage* pImage : {&surface, &painted}) {
        if (dpr == 1.0)
            QVERIFY(qAbs(qGray(pImage->pixel(100, y)) - 128) < 8);  // two columns to a pixel: grey
        if (dpr == 2.0)
            for (int x = 100; x < 110; ++x)  // every column on a device pixel of its own
                QCOMPARE(qGray(pImage->pixel(x, y)), x % 2 == 0 ? 255 : 0);
    }
}

void PreviewTest::wholePictureShowsOverTheFrame_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::newRow("fitted by height") << QSize(300, 400);
    QTest::newRow("fitted by width") << QSize(640, 480);
}

void PreviewTest::wholePictureShowsOverTheFrame()
{
    // Run as it is and again at 150 % and 200 %, where the frame's lines are wider.
    QFETCH(QSize, picture);
    CRetouchDlg& dlg = OpenDialog();
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    pArea->resize(442, 387);
    const qreal dpr = pArea->devicePixelRatioF();
    for (std::unique_ptr<CBitmap>* pHolder : {&dlg.m_engine.m_pSource, &dlg.m_engine.m_pWork}) {
        std::unique_ptr<DibImage> pDib = DibImage::Create(picture.width(), picture.height());
        std::memset(pDib->Bits(), 0xFF, pDib->SizeBytes());
        (*pHolder)->Attach(std::move(pDib));
    }
    dlg.m_engine.m_nWidth = picture.width();
    dlg.m_engine.m_nHeight = picture.height();
    dlg.DrawPreview(0);

    // Every edge of the picture is on the screen, the frame around it where it leaves room.
    const QImage painted = dlg.grab(pArea->geometry()).toImage();
    const QRect device = DeviceRectOf(dlg.PreviewRect(), dpr);
    const QPoint centre = device.center();
    for (const QPoint& edge : {QPoint(centre.x(), device.top()), QPoint(centre.x(), device.bottom()),
                               QPoint(device.left(), centre.y()), QPoint(device.right(), centre.y())})
        QVERIFY2(painted.pixel(edge) == qRgb(255, 255, 255), qPrintable(QStringLiteral("%1, %2").arg(edge.x()).arg(edge.y())));
    const QPoint band = device.left() > 0 ? QPoint(0, centre.y()) : QPoint(centre.x(), 0);
    QVERIFY(painted.pixel(band) != dlg.palette().color(QPalette::Button).rgb());
}

LUMETTO_UI_TEST(preview, PreviewTest)

#include "preview_test.moc"
