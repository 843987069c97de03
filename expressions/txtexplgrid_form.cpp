// The explorer form's grid handlers: the layout arithmetic (columns, row heights, the
// two-dimensional layout), painting and selecting cells, the in-place editing, keys and the
// mouse, the font list, the layout controls and the New and Duplicate buttons. The cell model
// they work on is TGridDrawCell (txtexplgrid.cpp).
#include "core/run_environment.h"
#include "expressions/txtexplgrid.h"

#include <algorithm>
#include <cctype>

#include "core/host/finxess.h"
#include "core/startup.h"
#include "expressions/txtexpleditor.h"
#include "expressions/txtexplorer.h"
#include "expressions/txtexpr.h"
#include "platform/hostapi/bytes.h"
#include "platform/vcl/forms.h"
#include "platform/win/keys.h"
#include "platform/win/system.h"
#include "platform/win/user32.h"

namespace orvex {
namespace {

// Relayout clamps ColumnsWanted into 1..20 before it divides the grid width by it, so a column
// count of zero never reaches that division.
constexpr int32_t kMaxColumnsWanted = 20;
// The upper bound of SizeStep, the scale in tenths used by both layouts; at 20 a two-dimensional
// row is 20 * 36 / 10 = 72 pixels high.
constexpr int32_t kMaxSizeStep = 20;
// The floor of a one-dimensional row's height before its 4 pixels of padding. Half the form's
// height still caps it, so a very short form can give rows below this.
constexpr int32_t kMinRowPixels = 10;
// Points used for a row that maps to no expression, such as the empty slot after the last one; at
// 96 pixels per inch this gives 96 * 10 / 72 = 13 pixels, plus 4.
constexpr int32_t kDefaultRowPoints = 10;
/// Points of a size column entry that is no number.
constexpr int32_t kSizeNotANumber = 11;
/// The canvas font the detail columns are measured in (its name as the designer wrote it; it
/// measures as the default font).
constexpr const char* kMeasureFontName = "MS Sans Sarif";
// Set on the grid canvas together with kMeasureFontName just before the sample strings of the
// detail columns are measured.
constexpr int32_t kMeasureFontSize = 10;

/// The time as the explorer compares it for "the key just pressed": the virtual clock as a date
/// (never 0, so that 0 can mean "no key").
double CurrentTime() {
    // GetTickCount counts milliseconds, and a day has 86,400,000 of them, so twelve hours of ticks
    // (43,200,000) give 1.5. Two readings compare equal only while the tick count has not moved.
    return 1.0 + static_cast<double>(win::GetTickCount()) / 86400000.0;
}

// Null counts as unreadable. Every edit, style toggle and key path here checks this before
// touching a record.
bool Readable(const TTxtExprRec* record) {
    return record != nullptr && record->NotRead == 0;
}

/// Holds a relayout's depth for its life, so that an error leaves no depth behind.
class DepthScope {
public:
    // With Relayout returning at once on a nonzero depth, any Relayout reached while one runs is
    // ignored. GridDrawCell paints nothing until the depth drops back.
    explicit DepthScope(int32_t& depth) : m_depth(depth) { ++m_depth; }
    ~DepthScope() { --m_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    // A reference to the form's counter. Copying is deleted so each scope decrements exactly once.
    int32_t& m_depth;
};

}  // namespace

// ---- The explorer's layout ----

void TTextExprForm::ClearRowHeights() {
    // Row r of the one-dimensional grid keeps its flag at index r. Row 0 is the header and rows
    // 1..count hold expressions, so count + 1 flags cover them; UpdateRowHeights grows the vector
    // for rows beyond.
    m_state.RowHeightKnown.assign(static_cast<size_t>(TextExpressionTable().ExpressionCount() + 1), false);
}

// Rebuilds the grid for the current mode. item is the 1-based item number to focus afterwards, and
// 0 focuses nothing.
void TTextExprForm::Relayout(int32_t item) {
    if (m_state.LayoutDepth != 0) {
        return;
    }
    {
        // The depth stays raised for the whole block and is lowered by the scope's destructor even
        // if a step throws.
        DepthScope depth(m_state.LayoutDepth);
        // Clears the draw cell's cache with -2, the value every change path here sets before cells
        // are redrawn.
        m_drawCell->CachedIndex = -2;
        // Turned off for the layout and back on only after the depth scope has closed.
        m_gridEditor->SetLines(false);
        m_state.ShrinkToFitOn = xShrinkToFit->Checked() ? 1 : 0;
        ApplyFilter();
        // An item past the shown expressions becomes the empty slot after them: with ShownCount 5,
        // item 9 becomes 6.
        if (item > m_state.ShownCount) {
            item = m_state.ShownCount + 1;
        }
        m_state.ColumnsWanted = std::clamp(m_state.ColumnsWanted, 1, kMaxColumnsWanted);
        m_state.SizeStep = std::clamp(m_state.SizeStep, 1, kMaxSizeStep);
        // SizeStep 10 gives rows of 36 pixels, and SizeStep 1 gives 3.
        const int32_t rowHeight = m_state.SizeStep * 36 / 10;
        if (m_state.TwoDimensional != 0) {
            // Height below the header, less 1.2 scrollbar heights, divided by the row height plus
            // a 1-pixel grid line, plus the header row. Example: height 400, header 20, scrollbar
            // allowance 20 gives (400 - 20 - 20) / 37 + 1 = 10 rows.
            const int32_t rows =
                (Grid->Height() - Grid->RowHeights(0) - win::GetSystemMetrics(win::SM_CYHSCROLL) * 12 / 10) /
                    (rowHeight + 1) +
                1;
            // At least two rows, so the rowCount - 1 divisor here and in SelectItem is never zero.
            const int32_t rowCount = std::max(rows, 2);
            Grid->SetRowCount(rowCount);
            // Enough data columns for the shown expressions plus the empty slot, plus the header
            // column. With 9 data rows and 20 shown: (10 + 19) / 9 + 1 = 4 columns, 27 cells for
            // 21 items.
            Grid->SetColCount(std::max((rowCount + m_state.ShownCount - 1) / (rowCount - 1) + 1, 2));
            for (int32_t row = 1; row < Grid->RowCount(); ++row) {
                Grid->SetRowHeights(row, rowHeight);
            }
            Grid->SetTopRow(1);
            // Each column gets an equal share of the visible width, less 4 pixels and a 1-pixel
            // line per column. Width 600, header column 20, 4 wanted: (600 - 20 - 4) / 4 - 1 =
            // 143.
            const int32_t width = (Grid->Width() - Grid->ColWidths(0) - 4) / m_state.ColumnsWanted - 1;
            for (int32_t col = 1; col < Grid->ColCount(); ++col) {
                Grid->SetColWidths(col, width);
            }
            if (item > 0) {
                SelectItem(item);
            }
            // Two-dimensional rows all share one height, so the per-row flags are reset for a
            // later return to one dimension.
            ClearRowHeights();
        } else {
            // Every column is enabled first; 246 trims to the last one appended.
            Grid->SetColCount(static_cast<int32_t>(kMaxExplorerColumns));
            // Column 0 keeps the number kind, and column 1 becomes the text column below.
            m_state.ColumnKinds.fill(kKindNumber);
            Grid->SetColWidths(1, Grid->Width() / 4);
            m_state.ColumnKinds[1] = kKindText;
            // Each detail column's width is the width of its sample string in this canvas font,
            // plus 1.
            vcl::TFont& font = Grid->Canvas().Font();
            font.SetSize(kMeasureFontSize);
            font.SetName(kMeasureFontName);
            // The last column filled so far; append increments it first, so the first detail
            // column is 2.
            int32_t last = 1;
            auto append = [&](int32_t kind, const char* sample) {
                ++last;
                m_state.ColumnKinds[static_cast<size_t>(last)] = static_cast<uint8_t>(kind);
                Grid->SetColWidths(last, Grid->Canvas().TextWidth(sample) + 1);
            };
            if (dFonts->Checked()) {
                append(kKindFont, "Times New Roman Set");
                append(kKindSize, "8822");
                for (int32_t kind = kKindFirstStyle; kind <= kKindLastStyle; ++kind) {
                    // The first two style columns come whenever fonts are shown, and the rest only
                    // with dAllStyles.
                    if (kind <= kKindFirstStyle + 1 || dAllStyles->Checked()) {
                        append(kind, "aaa");
                    }
                }
            }
            if (dPlayback->Checked()) {
                append(kKindPlayback, "key velocityXX");
                for (int32_t kind = kKindFirstParam; kind <= kKindLastParam; ++kind) {
                    append(kind, "123345");
                }
            }
            if (dOthers->Checked()) {
                append(kKindUsage, "1sd23345");
                append(kKindMetatool, "**meta**");
            }
            Grid->SetColCount(last + 1);
            // One row per shown expression plus the header and the empty slot; ShownCount 0 still
            // gives 2.
            Grid->SetRowCount(std::max(m_state.ShownCount + 2, 2));
            if (item > 0 && item < Grid->RowCount()) {
                Grid->FocusCell(1, item);
            }
            // Only rows whose flag is still false get new heights, so rows measured earlier keep
            // theirs.
            UpdateRowHeights();
        }
    }
    m_gridEditor->SetLines(true);
    // Painting was suppressed while the depth was raised, so the grid is repainted once it is back
    // to zero.
    if (m_state.LayoutDepth == 0) {
        Grid->Repaint();
    }
}

// Two dimensions fill column by column with rowCount - 1 data rows each. With rowCount 10 and n =
// 20: col = 19 / 9 + 1 = 3, row = 20 - 2 * 9 = 2. A cell outside the grid is ignored.
void TTextExprForm::SelectItem(int32_t n) {
    if (m_state.TwoDimensional != 0) {
        const int32_t rowCount = Grid->RowCount();
        const int32_t col = rowCount < 2 ? 1 : (n - 1) / (rowCount - 1) + 1;
        const int32_t row = n - (col - 1) * (rowCount - 1);
        if (row >= 1 && row < rowCount && col >= 1 && col < Grid->ColCount()) {
            Grid->FocusCell(col, row);
        }
    } else if (n >= 1 && n < Grid->RowCount()) {
        // One dimension focuses row n and keeps the current column.
        Grid->FocusCell(Grid->Col(), n);
    }
}

void TTextExprForm::UpdateRowHeights() {
    if (m_state.TwoDimensional != 0) {
        return;
    }
    TTextExpressions& table = TextExpressionTable();
    const int32_t count = table.ExpressionCount();
    const int32_t visible = Grid->VisibleRowCount();
    const int32_t top = Grid->TopRow();
    std::vector<bool>& known = m_state.RowHeightKnown;
    // Rows from one screen above the top to two screens below get heights. With top 30 and 10
    // visible, that is rows 20..50.
    for (int32_t r = std::max(top - visible, 1); r <= top + 2 * visible && r < Grid->RowCount(); ++r) {
        if (static_cast<size_t>(r) >= known.size()) {
            known.resize(static_cast<size_t>(r) + 1, false);
        }
        if (known[static_cast<size_t>(r)]) {
            continue;
        }
        // Row r shows index r - 1. With a filter active, the record at that position holds in
        // FilterListEntry the 1-based number of the expression shown there; 0 gives -1 and the
        // default height.
        int32_t index = r - 1;
        if (m_state.FilterActive != 0) {
            index = index < count ? table.Item(index).FilterListEntry - 1 : -1;
        }
        // Font size scaled by SizeStep in tenths: a 12-point expression at step 15 counts as 18
        // points.
        const int32_t points =
            index >= 0 && index < count ? table.Item(index).FontSize() * m_state.SizeStep / 10 : kDefaultRowPoints;
        // Points to pixels at the screen's density: 12 points at 96 pixels per inch is 16. The
        // result is clamped to at least 10 and at most half the form's height.
        const int32_t pixels =
            std::min(std::max(vcl::Screen->PixelsPerInch() * points / 72, kMinRowPixels), Height() / 2);
        Grid->SetRowHeights(r, pixels + 4);
        known[static_cast<size_t>(r)] = true;
    }
}

bool TTextExprForm::SingleCellSelected() const {
    return m_gridEditor->Selection().OneCell();
}

// ---- Painting and selecting ----

void TTextExprForm::GridDrawCell(vcl::TObject* /*Sender*/, int32_t ACol, int32_t ARow, vcl::TRect Rect,
                                 vcl::TGridDrawState State) {
    // No painting during a relayout, when the grid's sizes are half set.
    if (m_state.LayoutDepth == 0) {
        m_drawCell->Draw(ACol, ARow, Rect, State);
    }
}

void TTextExprForm::GridSelectCell(vcl::TObject* /*Sender*/, int32_t ACol, int32_t ARow, bool& CanSelect) {
    // The grid never refuses a cell; SelectCell decides what selecting it does.
    CanSelect = true;
    SelectCell(kSelectByGrid, ACol, ARow);
}

// Counts runs of changes: repeated changes to one expression count once until another is changed.
// Changes to indexes 3, 3, 5, 3 count 3.
void TTextExprForm::NoteChange(int32_t index) {
    if (index != m_state.LastChangedIndex) {
        ++m_state.ChangedCount;
        m_state.LastChangedIndex = index;
    }
}

// Takes back the expression that typing in the empty slot made. Its index is taken before removal,
// while it is still the last one.
void TTextExprForm::RemoveNewExpression() {
    TTextExpressions& table = TextExpressionTable();
    const int32_t index = table.ExpressionCount() - 1;
    if (!table.RemoveNewRecord()) {
        return;
    }
    // Cleared so a second Escape removes nothing more.
    m_state.EditNewSlotCount = -1;
    m_state.ShownCount = std::max(m_state.ShownCount - 1, 0);
    m_state.AddedWhileFiltered = std::max(m_state.AddedWhileFiltered - 1, 0);
    // With a filter, the position the removed expression filled is set to 0, so it maps to no
    // expression.
    if (m_state.FilterActive != 0 && m_state.ShownCount < table.Count()) {
        table.Item(m_state.ShownCount).FilterListEntry = 0;
    }
    // If the latest counted change was this expression, that count is taken back.
    if (m_state.LastChangedIndex == index) {
        m_state.ChangedCount = std::max(m_state.ChangedCount - 1, 0);
        m_state.LastChangedIndex = -1;
    }
    // In one dimension the grid loses its last row, so its flag goes too.
    if (!m_state.RowHeightKnown.empty() && m_state.TwoDimensional == 0) {
        m_state.RowHeightKnown.pop_back();
    }
    Relayout(0);
}

void TTextExprForm::MarkChanged(TTxtExprRec& record, int32_t index, int32_t col, int32_t row) {
    record.Modified = 1;
    m_drawCell->CachedIndex = -2;
    NoteChange(index);
    Grid->InvalidateCell(col, row);
    // In one dimension the row's text column is redrawn along with a changed detail cell.
    if (m_state.TwoDimensional == 0 && col != 1) {
        Grid->InvalidateCell(1, row);
    }
}

// Decides whether the cell may be edited. On the way it opens the font list or toggles a style
// bit. sender tells the grid, a key or a range apart.
void TTextExprForm::SelectCell(int32_t sender, int32_t col, int32_t row) {
    // The remembered current cell is no selection by the user: applying it toggles nothing.
    if (m_state.Loading != 0 || m_applyingState) {
        return;
    }
    TTextExpressions& table = TextExpressionTable();
    const int32_t count = table.ExpressionCount();
    const TGridRect selection = m_gridEditor->Selection();
    // resolved is false when the cell maps to no record, such as the empty slot.
    const bool resolved = m_drawCell->Setup(col, row, false, true);
    const int32_t kind = m_drawCell->Kind;
    const int32_t index = m_drawCell->Index;
    const bool existing = resolved && index >= 0 && index < count && m_drawCell->Record != nullptr;
    const bool readable = existing && Readable(m_drawCell->Record);
    // Selecting the same cell again: for kinds above 1 any selection counts; otherwise only a
    // single cell does.
    m_state.SameCellAgain = col == m_state.LastCol && row == m_state.LastRow && (kind > 1 || selection.OneCell());
    m_state.LastCol = col;
    m_state.LastRow = row;
    m_state.CellEditable = 0;
    if (m_state.LayoutSwitching == 0) {
        bool editable = false;
        if (m_state.TwoDimensional == 0) {
            if (!resolved) {
                // The text cell of the empty slot is editable, so typing there can make an
                // expression.
                editable = kind == kKindText && index <= count;
            } else if (readable) {
                // A key pressed in the same tick. Arrow movement stamps the time, so moving onto a
                // style cell toggles nothing, while F2 and Space clear it first and do toggle.
                const bool fromKey = m_state.LastKeyTime != 0 && CurrentTime() == m_state.LastKeyTime;
                if (kind == kKindText) {
                    editable = index <= count && selection.OneCell();
                } else if (kind == kKindFont) {
                    // The font list opens only on a second selection of the same font cell.
                    if (m_state.SameCellAgain != 0) {
                        ShowFontList(col, row);
                    }
                } else if (kind == kKindSize || kind == kKindMetatool) {
                    editable = index <= count;
                } else if (kind >= kKindFirstStyle && kind <= kKindLastStyle) {
                    if (!fromKey) {
                        ApplyStyleBit(sender, StyleBitOfKind(kind));
                    }
                } else if (kind >= kKindFirstParam && kind <= kKindLastParam) {
                    // Parameter cells are editable only where that parameter exists on the record.
                    editable = m_drawCell->ParamExists(kind - kKindFirstParam);
                }
            }
        } else {
            editable = kind == kKindText && index <= count && (!resolved || readable);
        }
        m_state.CellEditable = editable ? 1 : 0;
    }
    // An existing but unreadable record is never editable, even during a layout switch.
    if (existing && !readable) {
        m_state.CellEditable = 0;
    }
    // During a layout switch the editor is left as it is.
    if (m_state.LayoutSwitching == 0 && m_state.CellEditable == 0) {
        m_gridEditor->HideEditor();
    }
}

// With a one-column range, a key applies the inverse of the focused record's bit to every row. A
// range copies the focused value to every row. Otherwise only the focused record flips.
void TTextExprForm::ApplyStyleBit(int32_t mode, uint16_t bit) {
    TTextExpressions& table = TextExpressionTable();
    const int32_t count = table.ExpressionCount();
    const TGridRect selection = m_gridEditor->Selection();
    const int32_t focusCol = m_state.LastCol;
    const int32_t focusRow = m_state.LastRow;
    // Nothing changes unless the focused cell holds a readable record.
    if (!m_drawCell->Setup(focusCol, focusRow, false, true) || m_drawCell->Index < 0 || m_drawCell->Index >= count ||
        !Readable(m_drawCell->Record)) {
        return;
    }
    TTxtExprRec& focused = *m_drawCell->Record;
    const int32_t focusedIndex = m_drawCell->Index;
    auto setBit = [bit](TTxtExprRec& record, bool on) {
        record.SetStyle(static_cast<uint16_t>(on ? record.Style() | bit : record.Style() & ~bit));
    };
    if ((mode == kSelectByKey || mode == kSelectByRange) && selection.OneColumnRange()) {
        bool value = (focused.Style() & bit) != 0;
        if (mode == kSelectByKey) {
            value = !value;
        }
        // Rows of the range without a readable record are skipped, and the rest are marked changed
        // one by one.
        for (int32_t row = selection.Top; row <= selection.Bottom; ++row) {
            if (!m_drawCell->Setup(selection.Left, row, false, true) || m_drawCell->Index < 0 ||
                m_drawCell->Index >= count || !Readable(m_drawCell->Record)) {
                continue;
            }
            TTxtExprRec& record = *m_drawCell->Record;
            const int32_t index = m_drawCell->Index;
            setBit(record, value);
            MarkChanged(record, index, selection.Left, row);
        }
    } else {
        setBit(focused, (focused.Style() & bit) == 0);
        MarkChanged(focused, focusedIndex, focusCol, focusRow);
    }
}

// ---- Editing ----

void TTextExprForm::GridGetEditText(vcl::TObject* /*Sender*/, int32_t ACol, int32_t ARow, std::string& Value) {
    // Set again below only when editing begins in the empty slot.
    m_state.EditNewSlotCount = -1;
    if (m_drawCell->Setup(ACol, ARow, false, false)) {
        Value = m_drawCell->CellText();
        // Kept so Escape can write this text back.
        m_state.EditStartText = Value;
    } else {
        // The empty slot: Escape brings back no text of another cell, and takes away the
        // expression that typing there made.
        m_state.EditStartText.clear();
        // The record count when editing began. Escape compares the count with it to learn whether
        // typing added an expression.
        m_state.EditNewSlotCount = TextExpressionTable().ExpressionCount();
    }
    m_state.FontBoxEnter = 0;
    m_state.FontBoxClicked = 0;
}

void TTextExprForm::GridSetEditText(vcl::TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value) {
    // On Escape the text from when editing began is written back instead of the edited text.
    const std::string value = m_state.Cancelled != 0 ? m_state.EditStartText : Value;
    const TGridRect selection = m_gridEditor->Selection();
    // An edit in the column of a one-column range, not ended by an up or down arrow, is applied to
    // every row of it. m_massChange sends each row down the single-cell path. The font flags are
    // restored for each row because every call clears them at its end.
    if (!m_massChange && m_state.ArrowKey == 0 && selection.OneColumnRange() && ACol == selection.Left) {
        m_massChange = true;
        const uint8_t enter = m_state.FontBoxEnter;
        const uint8_t clicked = m_state.FontBoxClicked;
        for (int32_t row = selection.Top; row <= selection.Bottom; ++row) {
            m_state.FontBoxEnter = enter;
            m_state.FontBoxClicked = clicked;
            GridSetEditText(Sender, ACol, row, value);
        }
        m_massChange = false;
        return;
    }
    TTextExpressions& table = TextExpressionTable();
    // Escape (the edit cancelled) makes no new expression in the empty slot.
    if (!m_drawCell->Setup(ACol, ARow, m_state.Cancelled == 0, true)) {
        return;
    }
    const int32_t index = m_drawCell->Index;
    const int32_t kind = m_drawCell->Kind;
    // Only an existing, readable record is changed.
    if (index < 0 || index >= table.ExpressionCount() || !Readable(m_drawCell->Record)) {
        return;
    }
    TTxtExprRec& record = *m_drawCell->Record;
    switch (kind) {
        case kKindText: {
            // The cell text arrives as UTF-8 and is stored converted to ANSI.
            const std::string text = win::Utf8ToAnsi(value);
            if (record.Text != text) {
                record.Text = text;
            }
            break;
        }
        case kKindFont:
            // A font name counts only if longer than one character and committed by Enter in the
            // font list or a click.
            if (value.size() > 1 && (m_state.FontBoxEnter != 0 || m_state.FontBoxClicked != 0)) {
                if (FontBox->Items().IndexOf(value) < 0) {
                    FontBox->Items().Add(value);
                }
                // Only a font number 0..255 is stored, in the low byte, keeping the size byte:
                // 0x0C05 with font 7 becomes 0x0C07.
                const int32_t font = HostFontNumber(win::Utf8ToAnsi(value).c_str());
                if (font >= 0 && font <= 255) {
                    record.SetFontWord(static_cast<uint16_t>((record.FontWord() & 0xFF00) | font));
                }
                // Only a font whose name is not in the sort tables is remembered as NewFontName.
                m_drawCell->IsMusicFont = table.SortTables().Contains(HostFontName(record.FontNumber())) ? 1 : 0;
                if (m_drawCell->IsMusicFont == 0) {
                    m_state.NewFontName = value;
                }
            }
            break;
        case kKindSize: {
            // A size that is no number gives 11, clamped to 0..255 and stored in the high byte:
            // "14" with 0x0C05 gives 0x0E05.
            const int32_t size = std::clamp(CellNumberOr(value, kSizeNotANumber), 0, 255);
            record.SetFontWord(static_cast<uint16_t>((record.FontWord() & 0x00FF) | (size << 8)));
            if (m_drawCell->IsMusicFont == 0) {
                m_state.NewFontSize = size;
            }
            break;
        }
        case kKindMetatool: {
            // Only a single character counts, upper-cased. Other input changes no key, but the
            // record is still marked modified below.
            const char key =
                value.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(value[0]))) : 0;
            if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
                bool repaint = false;
                // A key belongs to one expression at a time: any other record holding it loses it,
                // and the grid is repainted to show that.
                for (int32_t i = 0; i < table.ExpressionCount(); ++i) {
                    TTxtExprRec& other = table.Item(i);
                    if (&other != &record && other.MetatoolKey == static_cast<uint8_t>(key)) {
                        other.MetatoolKey = 0;
                        repaint = true;
                    }
                }
                // A key being replaced is kept in DroppedKeys.
                if (record.MetatoolKey != 0 && record.MetatoolKey != static_cast<uint8_t>(key)) {
                    m_state.DroppedKeys.push_back(record.MetatoolKey);
                }
                record.MetatoolKey = static_cast<uint8_t>(key);
                record.ExtraFlags = 1;
                if (repaint) {
                    Grid->Repaint();
                }
            }
            break;
        }
        default:
            if (kind >= kKindFirstParam && kind <= kKindLastParam) {
                m_drawCell->SetPlaybackParam(kind - kKindFirstParam, value);
            }
            break;
    }
    NoteChange(index);
    record.Modified = 1;
    // The row's height is measured again, since a new font size can change it.
    if (static_cast<size_t>(ARow) < m_state.RowHeightKnown.size()) {
        m_state.RowHeightKnown[static_cast<size_t>(ARow)] = false;
    }
    UpdateRowHeights();
    m_drawCell->CachedIndex = -2;
    Grid->InvalidateCell(ACol, ARow);
    // In a range edit the text column of each row is redrawn as well.
    if (m_massChange && m_state.TwoDimensional == 0 && ACol != 1) {
        Grid->InvalidateCell(1, ARow);
    }
    m_state.FontBoxEnter = 0;
    m_state.FontBoxClicked = 0;
    if (!m_gridEditor->EditorMode()) {
        m_gridEditor->SetEditing(false);
    }
}

// ---- Keys and the mouse ----

void TTextExprForm::GridKeyDown(vcl::TObject* /*Sender*/, uint16_t& Key, vcl::TShiftState /*Shift*/) {
    m_state.LastKeyTime = CurrentTime();
    // Up or down commits an edit to its cell alone; GridSetEditText then does not spread it over
    // the range.
    m_state.ArrowKey = Key == win::VK_UP || Key == win::VK_DOWN ? 1 : 0;
    const bool editorOpen = m_gridEditor->EditorMode();
    // Enter with no cell being edited works as the OK button.
    if (Key == win::VK_RETURN && !editorOpen) {
        OkBtnClick(this);
    } else if (Key == win::VK_ESCAPE && editorOpen) {
        // The cell gets back the text it had when editing began; the explorer stays open.
        m_state.Cancelled = 1;
        // Cancelled is set only while the editor closes, so a commit during the close writes back
        // EditStartText.
        m_gridEditor->SetEditing(false);
        m_gridEditor->HideEditor();
        m_state.Cancelled = 0;
        // If typing in the empty slot made an expression, it is taken away.
        if (m_state.EditNewSlotCount >= 0 && TextExpressionTable().ExpressionCount() > m_state.EditNewSlotCount) {
            RemoveNewExpression();
        }
        Key = 0;
    } else if (Key == win::VK_F2) {
        // Cleared so SelectCell treats F2 as a deliberate selection and toggles a style cell.
        m_state.LastKeyTime = 0;
        SelectCell(kSelectByKey, Grid->Col(), Grid->Row());
        if (m_state.CellEditable != 0) {
            Key = 0;
            m_gridEditor->SetEditing(true);
            m_gridEditor->ShowEditor();
        }
    } else if ((Key >= 48 && Key <= 90) || (Key >= 96 && Key <= 111)) {
        const int32_t count = TextExpressionTable().ExpressionCount();
        if (m_drawCell->Setup(Grid->Col(), Grid->Row(), false, true) && m_drawCell->Index >= 0 &&
            m_drawCell->Index < count && Readable(m_drawCell->Record)) {
            const int32_t kind = m_drawCell->Kind;
            if ((kind == kKindText && SingleCellSelected()) || kind == kKindSize || kind == kKindMetatool ||
                (kind >= kKindFirstParam && kind <= kKindLastParam)) {
                m_gridEditor->SetEditing(true);
            }
        }
    }
}

void TTextExprForm::GridKeyPress(vcl::TObject* /*Sender*/, char& Key) {
    // Space toggles a style cell like a click; clearing the time lets SelectCell act on it.
    if (Key == ' ') {
        m_state.LastKeyTime = 0;
        SelectCell(kSelectByKey, Grid->Col(), Grid->Row());
    }
}

void TTextExprForm::GridClick(vcl::TObject* /*Sender*/) {
    // Lets the next font commit pass GridSetEditText's check.
    m_state.FontBoxClicked = 1;
}

void TTextExprForm::GridMouseDown(vcl::TObject* /*Sender*/) {
    m_state.MouseIsDown = 1;
    // A press of the mouse is no key: the virtual clock may not have moved since the last key.
    m_state.LastKeyTime = 0;
}

void TTextExprForm::GridMouseUp(vcl::TObject* /*Sender*/) {
    m_state.MouseIsDown = 0;
    m_state.ArrowKey = 0;
    // A mouse-up on the same editable cell opens the editor. Otherwise a one-column range applies
    // the focused style to the range.
    if (m_state.SameCellAgain != 0 && m_state.CellEditable != 0) {
        m_gridEditor->SetEditing(true);
        m_gridEditor->ShowEditor();
    } else if (m_gridEditor->Selection().OneColumnRange()) {
        SelectCell(kSelectByRange, Grid->Col(), Grid->Row());
    }
}

void TTextExprForm::GridTopLeftChanged(vcl::TObject* /*Sender*/) {
    // Scrolling brings new rows into the window that gets heights.
    UpdateRowHeights();
}

// ---- The font list ----

void TTextExprForm::ShowFontList(int32_t col, int32_t row) {
    const std::string current = m_drawCell->FontName;
    // Guards FontBoxChange while the list and its text are set by code.
    m_fillingFontBox = true;
    FontBox->Items().Clear();
    // Lists every host font number from 0 to 255 that has a name.
    for (int32_t number = 0; number <= 255; ++number) {
        const std::string name = HostFontName(number);
        if (!name.empty()) {
            FontBox->Items().Add(win::AnsiToUtf8(name));
        }
    }
    FontBox->SetText(current);
    vcl::TRect cell = Grid->CellRect(col, row);
    // A cell scrolled out of view has an empty rectangle; the list then opens at the top row.
    if (cell.Width() <= 0 || cell.Height() <= 0) {
        cell = Grid->CellRect(col, Grid->TopRow());
    }
    // The cell rectangle is relative to the grid, so the grid's own position is added.
    FontBox->SetBounds(Grid->Left() + cell.Left, Grid->Top() + cell.Top, FontBox->Width(), FontBox->Height());
    FontBox->Show();
    if (FontBox->CanFocus()) {
        FontBox->SetFocus();
    }
    m_fillingFontBox = false;
    // Nothing commits until Enter or a click.
    m_state.FontBoxClicked = 0;
    m_state.FontBoxEnter = 0;
}

void TTextExprForm::FontBoxChange(vcl::TObject* Sender) {
    // Only a font the user takes from the open list goes into the cell (the list's remembered
    // text is set by code while it is hidden).
    if (!m_fillingFontBox && !m_applyingState && FontBox->Visible()) {
        GridSetEditText(Sender, Grid->Col(), Grid->Row(), FontBox->Text());
    }
}

void TTextExprForm::FontBoxExit(vcl::TObject* /*Sender*/) {
    FontBox->Hide();
}

void TTextExprForm::FontBoxKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState /*Shift*/) {
    if (Key != win::VK_RETURN) {
        return;
    }
    // Makes GridSetEditText accept the typed name.
    m_state.FontBoxEnter = 1;
    GridSetEditText(Sender, Grid->Col(), Grid->Row(), FontBox->Text());
    FontBox->Hide();
    FocusGrid();
    Key = 0;
}

// ---- Layout controls ----

void TTextExprForm::xTwoDimClick(vcl::TObject* /*Sender*/) {
    const bool twoDimensional = xTwoDim->Checked();
    // The expression in focus stays in focus: its item number in the layout being left.
    const int32_t item = !twoDimensional ? (Grid->Col() - 1) * (Grid->RowCount() - 1) + Grid->Row() : Grid->Row();
    m_state.TwoDimensional = twoDimensional ? 1 : 0;
    xColCount->SetVisible(twoDimensional);
    DetailBox->SetVisible(!twoDimensional);
    // LayoutSwitching keeps SelectCell from setting editability or hiding the editor during the
    // relayout. While loading there is no relayout.
    if (m_state.Loading == 0) {
        m_state.LayoutSwitching = 1;
        Relayout(item);
        m_state.LayoutSwitching = 0;
    }
}

void TTextExprForm::xShrinkToFitClick(vcl::TObject* /*Sender*/) {
    if (xShrinkToFit->Checked()) {
        m_state.AdjustWidth = 0;
        // Language 1 gets the German wording; any other gets the English.
        xColCount->SetText(std::to_string(m_state.ColumnsWanted) +
                           (DispatcherEnvironment().Language() == 1 ? " Spalten" : " columns"));
    }
    Relayout(0);
}

void TTextExprForm::xColCountChange(vcl::TObject* /*Sender*/) {
    if (m_applyingState) {
        return;  // the form reads the remembered column count itself
    }
    const std::string& text = xColCount->Text();
    // Both spellings of the list's width-fitting entry turn shrink-to-fit off.
    if (text == "adjust width" || text == "anpassen") {
        m_state.AdjustWidth = 1;
        xShrinkToFit->SetChecked(false);
    } else {
        m_state.AdjustWidth = 0;
        m_state.ColumnsWanted = ColumnsFromList();
    }
    Relayout(0);
}

void TTextExprForm::xLargerClick(vcl::TObject* /*Sender*/) {
    // A new scale changes every row's height, so all flags are cleared.
    m_state.SizeStep = std::min(m_state.SizeStep + 1, kMaxSizeStep);
    ClearRowHeights();
    Relayout(0);
}

void TTextExprForm::xSmallerClick(vcl::TObject* /*Sender*/) {
    m_state.SizeStep = std::max(m_state.SizeStep - 1, 1);
    ClearRowHeights();
    Relayout(0);
}

void TTextExprForm::DetailsClick(vcl::TObject* /*Sender*/) {
    Relayout(0);
}

void TTextExprForm::dAllBtnClick(vcl::TObject* /*Sender*/) {
    dFonts->SetChecked(true);
    dPlayback->SetChecked(true);
    dOthers->SetChecked(true);
}

void TTextExprForm::dAllStylesClick(vcl::TObject* /*Sender*/) {
    // Style columns are appended only with the font columns, so all styles turns those on.
    if (dAllStyles->Checked()) {
        dFonts->SetChecked(true);
    }
    Relayout(0);
}

// ---- New and Duplicate ----

void TTextExprForm::NewBtnClick(vcl::TObject* /*Sender*/) {
    // Moves focus to the empty slot: the last row in one dimension, or item ShownCount + 1 in two.
    FocusGrid();
    const int32_t col = Grid->Col();
    const int32_t row = Grid->Row();
    if (m_state.TwoDimensional == 0) {
        Grid->FocusCell(1, Grid->RowCount() - 1);
    } else {
        SelectItem(m_state.ShownCount + 1);
    }
    if (Grid->Col() == col && Grid->Row() == row) {
        // The cell was current already: it is selected again.
        SelectCell(kSelectByGrid, col, row);
    }
    FocusGrid();
}

void TTextExprForm::DuplicateBtnClick(vcl::TObject* /*Sender*/) {
    TTextExpressions& table = TextExpressionTable();
    if (!m_drawCell->Setup(Grid->Col(), Grid->Row(), false, true) || m_drawCell->Index < 0 ||
        m_drawCell->Index >= table.ExpressionCount() || m_drawCell->Record == nullptr) {
        return;
    }
    // The source is copied by value before a new record is made.
    const TTxtExprRec source = *m_drawCell->Record;
    FocusGrid();
    SelectItem(m_state.ShownCount + 1);
    const int32_t col = Grid->Col();
    const int32_t row = Grid->Row();
    const int32_t countBefore = table.ExpressionCount();
    // Setup with true makes a record in the empty slot. Nothing is copied unless exactly one
    // record was added, at index countBefore.
    if (!m_drawCell->Setup(col, row, true, true) || m_drawCell->Index != countBefore ||
        table.ExpressionCount() != countBefore + 1) {
        return;
    }
    TTxtExprRec& copy = *m_drawCell->Record;
    // The filter list is positional: the new record keeps the place the filter gave it.
    const uint8_t shown = copy.Shown;
    const uint16_t filterEntry = copy.FilterListEntry;
    copy = source;
    copy.Shown = shown;
    copy.FilterListEntry = filterEntry;
    // The copy's number is the new count: with countBefore 12, index 12 gets number 13.
    copy.Number = static_cast<int16_t>(table.ExpressionCount());
    copy.Modified = 1;
    // Metatool keys are unique among expressions, so the copy gets none.
    copy.MetatoolKey = 0;
    copy.MovedTo = copy.Number;
    // Counted directly rather than through NoteChange, since the copy is a new expression.
    ++m_state.ChangedCount;
    m_drawCell->CachedIndex = -2;
    // Recomputes editability for the new cell.
    SelectCell(kSelectByGrid, col, row);
    // The copy's font can differ from the empty slot's default, so its row is measured again.
    if (static_cast<size_t>(row) < m_state.RowHeightKnown.size()) {
        m_state.RowHeightKnown[static_cast<size_t>(row)] = false;
    }
    UpdateRowHeights();
    Grid->InvalidateCell(col, row);
    FocusGrid();
}

}  // namespace orvex
