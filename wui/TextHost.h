#pragma once
#include <cstdint>

#include "wui/Color.h"
#include "wui/Font.h"
#include "wui/Rect.h"

namespace wui {

// Edit-control style bits, as text hosts keep them.
namespace EditStyle {
constexpr uint32_t Center = 0x1;
constexpr uint32_t Right = 0x2;
constexpr uint32_t MultiLine = 0x4;
constexpr uint32_t Password = 0x20;
constexpr uint32_t AutoVScroll = 0x40;
constexpr uint32_t AutoHScroll = 0x80;
constexpr uint32_t NoHideSel = 0x100;
constexpr uint32_t ReadOnly = 0x800;
// Shares its bit with the digits-only style of plain edit fields.
constexpr uint32_t DisableNoScroll = 0x2000;
constexpr uint32_t Number = 0x2000;
constexpr uint32_t HScroll = 0x100000;
constexpr uint32_t VScroll = 0x200000;
// What a host reports as its scroll-bar styles.
constexpr uint32_t ScrollBarMask = 0x3020C0;
} // namespace EditStyle

// The host's property bits, asked for by the engine.
namespace TextBit {
constexpr uint32_t RichText = 0x1;
constexpr uint32_t MultiLine = 0x2;
constexpr uint32_t ReadOnly = 0x4;
constexpr uint32_t UsePassword = 0x10;
constexpr uint32_t HideSelection = 0x20;
constexpr uint32_t SaveSelection = 0x40;
constexpr uint32_t AutoWordSel = 0x80;
constexpr uint32_t WordWrap = 0x400;
constexpr uint32_t AllowBeep = 0x800;
constexpr uint32_t BackStyleChange = 0x4000;
constexpr uint32_t MaxLengthChange = 0x8000;
constexpr uint32_t ScrollBarChange = 0x10000;
constexpr uint32_t CharFormatChange = 0x20000;
constexpr uint32_t ParaFormatChange = 0x40000;
constexpr uint32_t ClientRectChange = 0x100000;
} // namespace TextBit

// Scroll bars and their commands.
enum ScrollBarKind { SbHorz = 0, SbVert = 1, SbBoth = 3 };
enum ScrollArrows { EsbEnableBoth = 0, EsbDisableBoth = 3 };
enum ScrollCommand {
    SbLineUp = 0,
    SbLineDown = 1,
    SbPageUp = 2,
    SbPageDown = 3,
    SbThumbPosition = 4,
    SbThumbTrack = 5,
    SbTop = 6,
    SbBottom = 7,
    SbEndScroll = 8,
};

// Notifications the engine sends its host.
enum TextNotification : unsigned {
    EnChange = 0x300,
    EnUpdate = 0x400,
    EnMsgFilter = 0x700,
    EnRequestResize = 0x701,
    EnSelChange = 0x702,
    EnCorrectText = 0x705,
    EnImeChange = 0x707,
    EnLink = 0x70B,
    EnDragDropDone = 0x70C,
};
// Event-mask bits that switch notifications on.
constexpr uint32_t EnmChange = 0x1;
constexpr uint32_t EnmRequestResize = 0x40000;
constexpr uint32_t EnmSelChange = 0x80000;
constexpr uint32_t EnmLink = 0x4000000;

// The header every notification record starts with.
struct TextNotifyHeader {
    uint64_t hwndFrom = 0;
    uint64_t idFrom = 0;
    unsigned code = 0;
};
struct SelChangeRecord {
    TextNotifyHeader nmhdr;
    int cpMin = 0;
    int cpMax = 0;
};
// A mouse message over a detected link, with the link's character range.
struct LinkRecord {
    TextNotifyHeader nmhdr;
    unsigned msg = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int cpMin = 0;
    int cpMax = 0;
};
struct RequestResizeRecord {
    TextNotifyHeader nmhdr;
    NativeRect rc;
};

// The character format: the font and its colour.
struct CharFormat {
    FontDescription font;
    Color color = 0;
};

// Paragraph alignment codes.
enum ParaAlignment { PfaLeft = 1, PfaRight = 2, PfaCenter = 3 };
struct ParaFormat {
    int alignment = PfaLeft;
};

// What the text engine asks of the widget it works for: where it lies, how it
// looks, and the services of the window around it. Rectangles are in the
// coordinates of the host window's client area.
class TextHost {
public:
    virtual ~TextHost() = default;

    virtual Rect TxGetClientRect() = 0;
    // Null: the whole client rectangle.
    virtual void TxInvalidateRect(const Rect* rect) = 0;
    virtual void TxViewChange() = 0;
    virtual bool TxShowScrollBar(int bar, bool show) = 0;
    virtual bool TxEnableScrollBar(int bars, int arrows) = 0;
    virtual bool TxSetScrollRange(int bar, int minimum, int maximum) = 0;
    virtual bool TxSetScrollPos(int bar, int position) = 0;
    virtual void TxSetCapture(bool capture) = 0;
    virtual void TxSetFocus() = 0;
    virtual const CharFormat& TxGetCharFormat() = 0;
    virtual const ParaFormat& TxGetParaFormat() = 0;
    // True: the engine leaves the background alone; false: it fills it white.
    virtual bool TxGetBackStyleTransparent() = 0;
    virtual int TxGetMaxLength() = 0;
    virtual uint32_t TxGetScrollBars() = 0;
    // A code point; 0 for none.
    virtual uint32_t TxGetPasswordChar() = 0;
    virtual uint32_t TxGetPropertyBits(uint32_t mask) = 0;
    virtual void TxNotify(unsigned code, void* record) = 0;
};

} // namespace wui
