#pragma once
// The program's picture buttons. TMMButton never takes the keyboard focus
// and is clicked with the mouse or the accelerator of its caption; TMFButton
// (MFButton.h) can be focused and is clicked with Enter and Space as well.
// Both share this class: four visual states (up, hot, pushed, disabled), a
// themed, flat, gradient (TMFButton) or pure bitmap face, radio-like groups
// among siblings with one button latched down, and auto-repeat of the click
// while held.
//
// Every state change repaints at once and every paint composes the whole
// face off-screen, so the face never flickers or lags behind the state.

#include "controls/core/ButtonFaces.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>

class QTimer;

using TMMButtonElementPosition = TButtonElementPosition;

class TCustomMMButton : public QAbstractButton {
    Q_OBJECT
public:
    enum TRapidFireStyle { rfFocusRect = 0x1, rfAllowTimer = 0x2 };
    Q_DECLARE_FLAGS(TRapidFireStyles, TRapidFireStyle)

    // Whether faces follow the desktop's style (the themed face). On for the
    // whole program; tests switch it off to see the flat and bitmap faces.
    static bool ThemedFaces();
    static void SetThemedFaces(bool on);

    ~TCustomMMButton() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    TRapidFireStyles Style() const { return FStyle; }
    void SetStyle(TRapidFireStyles style) { FStyle = style; }

    // Setting BitmapUp also rebuilds BitmapDisabled from it.
    QImage BitmapUp() const { return FBitmapUp; }
    void SetBitmapUp(const QImage& bitmap);
    QImage BitmapDown() const { return FBitmapDown; }
    void SetBitmapDown(const QImage& bitmap);
    QImage BitmapHigh() const { return FBitmapHigh; }
    void SetBitmapHigh(const QImage& bitmap);
    QImage BitmapDisabled() const { return FBitmapDisabled; }
    void SetBitmapDisabled(const QImage& bitmap);

    TMMButtonElementPosition BitmapPosition() const { return FBitmapPosition; }
    void SetBitmapPosition(TMMButtonElementPosition position);
    TMMButtonElementPosition CaptionPosition() const { return FCaptionPosition; }
    void SetCaptionPosition(TMMButtonElementPosition position);
    int BitmapOffset() const { return FBitmapOffset; }
    void SetBitmapOffset(int offset);
    int CaptionOffset() const { return FCaptionOffset; }
    void SetCaptionOffset(int offset);

    QColor FontDisabledColor() const { return FFontDisabledColor; }
    void SetFontDisabledColor(const QColor& c) { FFontDisabledColor = c; }
    QColor FontDownColor() const { return FFontDownColor; }
    void SetFontDownColor(const QColor& c) { FFontDownColor = c; }
    QColor FontHotColor() const { return FFontHotColor; }
    void SetFontHotColor(const QColor& c) { FFontHotColor = c; }
    // The caption colour of the up state.
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& c) { FFontColor = c; }

    bool FramedOuter() const { return FFramedOuter; }
    void SetFramedOuter(bool on) { FFramedOuter = on; }
    bool Framed3d() const { return FFramed3d; }
    void SetFramed3d(bool on) { FFramed3d = on; }
    bool Framed() const { return FFramed; }
    void SetFramed(bool on) { FFramed = on; }
    QColor FrameDisabledColor() const { return FFrameDisabledColor; }
    void SetFrameDisabledColor(const QColor& c) { FFrameDisabledColor = c; }
    QColor FrameDownColor() const { return FFrameDownColor; }
    void SetFrameDownColor(const QColor& c) { FFrameDownColor = c; }
    QColor FrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(const QColor& c) { FFrameHotColor = c; }
    QColor FrameUpColor() const { return FFrameUpColor; }
    void SetFrameUpColor(const QColor& c) { FFrameUpColor = c; }
    bool FlatButton() const { return FFlatButton; }
    void SetFlatButton(bool on) { FFlatButton = on; }
    QColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(const QColor& c) { FColorDisabled = c; }
    QColor ColorDown() const { return FColorDown; }
    void SetColorDown(const QColor& c) { FColorDown = c; }
    QColor ColorHot() const { return FColorHot; }
    void SetColorHot(const QColor& c) { FColorHot = c; }
    QColor FrameOuterColor() const { return FFrameOuterColor; }
    void SetFrameOuterColor(const QColor& c) { FFrameOuterColor = c; }
    // An invalid colour stands for "none": bitmaps are then drawn plainly.
    QColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(const QColor& c);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool on);
    // The face colour of the up state.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& c) { FColor = c; }

    // Only referenced; the owner keeps the list alive while it is set.
    const QList<QPixmap>* BitmapImgList() const { return FBitmapImgList; }
    void SetBitmapImgList(const QList<QPixmap>* list) { FBitmapImgList = list; }
    int ImgIndexUp() const { return FImgIndexUp; }
    void SetImgIndexUp(int i) { FImgIndexUp = i; }
    int ImgIndexDown() const { return FImgIndexDown; }
    void SetImgIndexDown(int i) { FImgIndexDown = i; }
    int ImgIndexHigh() const { return FImgIndexHigh; }
    void SetImgIndexHigh(int i) { FImgIndexHigh = i; }
    int ImgIndexDisabled() const { return FImgIndexDisabled; }
    void SetImgIndexDisabled(int i) { FImgIndexDisabled = i; }

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool on);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return FDown; }
    void SetDown(bool down);

    quint16 Delay() const { return FDelay; }
    void SetDelay(quint16 ms) { FDelay = ms; }
    quint16 InitialDelay() const { return FInitialDelay; }
    void SetInitialDelay(quint16 ms) { FInitialDelay = ms; }

    // Off: a pointer entry starts no hover poll (the edit box's own buttons).
    bool HoverPoll() const { return FHoverPoll; }
    void SetHoverPoll(bool on) { FHoverPoll = on; }

    // State as it is drawn.
    bool Hot() const { return FHot; }
    bool PointerInside() const { return FPointerInside; }
    bool Tracking() const { return FTracking; }
    // 0 up, 1 pushed, 2 latched (pushed while Down); 1 and 2 draw alike.
    int ButtonPressState() const { return FButtonPressState; }

    // The face that the next paint draws.
    enum TFaceKind { fkThemed, fkFlat, fkGradient, fkBitmap };
    TFaceKind FaceKind() const;
    // The state bitmap and the list image index of the current state.
    QImage StateBitmap() const;
    int StateImageIndex() const;

    // What the timers run: a repeat tick (after InitialDelay, then every
    // Delay) and a hover poll tick (every 200 ms).
    void RepeatTick();
    void HoverTick();
    QTimer* RepeatTimer() const { return FRepeatTimer; }
    QTimer* HoverTimer() const { return FHoverTimer; }

    // The pointer-over test of the hover poll; by default whether the window
    // system's last notice put the pointer over this button.
    virtual bool CursorOverButton() const { return FCursorOver; }

    QSize sizeHint() const override { return {80, 30}; }

signals:
    void HighLighted();
    void DeHighLighted();

protected:
    TCustomMMButton(bool focusable, QWidget* parent);

    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    // Clicks while enabled.
    void DoClick();

    // Used by the focusable button only.
    QColor FFrameFocusColor{192, 192, 192};

private:
    void EnterSteps();
    void LeaveSteps();
    void CursorCheck(const QPoint& pos);
    void PressSteps();
    QList<TCustomMMButton*> GroupMembers() const;
    void SendGroupPressed();
    void SendGroupRepaint();
    void GroupPressed(TCustomMMButton* sender);
    bool Pushed() const { return FButtonPressState == 1 || FButtonPressState == 2; }

    void PaintThemed(QPainter& p);
    void PaintFlat(QPainter& p);
    void PaintGradient(QPainter& p);
    void PaintBitmapFace(QPainter& p);
    void DrawStateBitmap(QPainter& p);
    void DrawListImage(QPainter& p, bool disabledRendering);
    void DrawCaption(QPainter& p, const QColor& color);
    QColor CaptionColor() const;
    void DrawBitmap(QPainter& p, const QPoint& at, const QImage& bitmap);
    QColor ButtonFace() const;

    const bool FFocusable;
    TRapidFireStyles FStyle = rfFocusRect;
    QImage FBitmapUp, FBitmapDown, FBitmapHigh, FBitmapDisabled;
    TMMButtonElementPosition FBitmapPosition = bgpCentre;
    TMMButtonElementPosition FCaptionPosition = bgpCentre;
    int FBitmapOffset = 4;
    int FCaptionOffset = 4;
    QColor FFontDisabledColor{128, 128, 128};
    QColor FFontDownColor{192, 192, 192};
    QColor FFontHotColor{0, 0, 255};
    QColor FFontColor;
    bool FFramedOuter = true;
    bool FFramed3d = false;
    bool FFramed = true;
    QColor FFrameDisabledColor, FFrameDownColor, FFrameHotColor, FFrameUpColor;
    bool FFlatButton = false;
    QColor FColorDisabled, FColorDown, FColorHot;
    QColor FFrameOuterColor{0, 0, 0};
    QColor FTransparentColor{255, 255, 255};
    bool FTransparent = false;
    QColor FColor;
    const QList<QPixmap>* FBitmapImgList = nullptr;
    int FImgIndexUp = -1, FImgIndexDown = -1, FImgIndexHigh = -1, FImgIndexDisabled = -1;
    bool FAllowAllUp = false;
    int FGroupIndex = 0;
    bool FDown = false;
    quint16 FDelay = 100;
    quint16 FInitialDelay = 400;
    bool FHoverPoll = true;

    bool FHot = false;
    bool FPointerInside = false;
    bool FTracking = false;
    bool FCursorOver = false;
    bool FSkipReleaseClick = false;
    int FButtonPressState = 0;
    QTimer* FRepeatTimer = nullptr;
    QTimer* FHoverTimer = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TCustomMMButton::TRapidFireStyles)

class TMMButton : public TCustomMMButton {
    Q_OBJECT
public:
    explicit TMMButton(QWidget* parent = nullptr) : TCustomMMButton(false, parent) {}
};
