#pragma once
// The drawing side of one graph axis: turns the axis's range settings and the data range into a
// displayed range with a major and a minor step (1-2-5 steps, whole decades on logarithmic axes),
// walks the ticks, maps values to pixels and back and formats the tick labels. Range, steps,
// ticks, labels and mapping use no device, so they are exercised on their own.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"
#include "reportsys/model/RSGraphAxisData.h"

#include <functional>

#include <vector>

class CDC;
class CModalDlgManager;
class CWnd;

class CRSGraphAxisView {
public:
    // Used throughout the axis code in place of 0.5 when a value is rounded to a pixel.
    static constexpr double kPixelOffset = 0.50112341232;
    // The most labels an axis asks for, however long it is.
    static constexpr int kMaxLabelLimit = 15;
    // Tick walks stop here, so a degenerate range cannot hang a redraw.
    static constexpr int kMaxTicks = 10000;
    // The count ApplySteps gives for a step that is not positive.
    static constexpr int kNoStepCount = 30000;
    // Pixels are held within this distance of 0 before they become 32-bit integers.
    static constexpr double kPixelLimit = 1073741824.0;

    explicit CRSGraphAxisView(CRSGraphAxisData* axis);

    CRSGraphAxisData* GetAxis() const { return m_axis; }
    bool IsHorizontal() const;
    bool IsLinear() const { return m_axis->linear != 0; }

    // Stores the automatic data range in the axis, widened to the axis's minimum span around its
    // centre (downwards only as far as the manual minimum allows).
    void SetDataRange(double low, double high);
    // The range before rounding to steps; never empty and always finite (0 to 1, or 1 to 10 on a
    // logarithmic axis, when the settings or data give nothing usable).
    void GetDisplayRange(double& low, double& high) const;

    // Picks the finest 1-2-5 step that keeps the label count within the limit.
    void ChooseSteps(int labelLimit);
    // Applies a major and a minor step: the displayed range, first tick and flags; returns the
    // number of major ticks.
    int ApplySteps(double majorStep, double minorStep);

    // Stores the plot rectangle and, unless keepSteps, chooses steps for the room it gives.
    void SetPlotRect(int left, int bottom, int right, int top, bool keepSteps);
    // Half the widest label along the axis plus 1 at either end; set by measuring.
    void SetOverhangs(int low, int high);

    // Caption height, label thickness, tick length, overhangs and depth projections on dc.
    void Measure(CDC* dc, int availableWidth, int availableHeight);
    // Room the axis takes outside the plot: ticks, labels and one and a half caption lines.
    int GetThickness() const;
    int GetLowOverhang() const { return m_lowOverhang; }
    int GetHighOverhang() const { return m_highOverhang; }
    int GetCaptionHeight() const { return m_captionHeight; }
    int GetLabelThickness() const { return m_labelThickness; }
    int GetTickLength() const { return m_tickLength; }
    void SetStackingOffset(int offset) { m_stackingOffset = offset; }
    int GetStackingOffset() const { return m_stackingOffset; }
    // Passed as x and y when the axis sits at its plot edge.
    static constexpr int kAtPlotEdge = -99;
    // The caption, the axis line with its ticks and labels; x or y place a bottom or top axis
    // elsewhere (stacked panels).
    void DrawAxis(CDC* dc, int x, int y, bool drawTicks);
    // One line across the plot per grid tick, leaving out lines on the plot frame.
    void DrawGrid(CDC* dc, int x, int y);
    // Alignment: 0 centred below the point, 1 centred above, 3 and 5 right of it, else left of it.
    void DrawTickLabel(CDC* dc, int x, int y, int alignment, double value) const;

    // Visits each tick from start to end once (end included within the tolerance).
    void ForEachTick(double start, double end, double step, const std::function<void(double)>& action) const;

    // value is the logarithm on a logarithmic axis.
    int ValueToPixel(double value) const;
    double PixelToValue(int pixel) const;
    // value is the axis value itself; 0 with inRange false outside the displayed range or where a
    // logarithmic axis cannot show it.
    int ValueToPixelChecked(double value, bool& inRange) const;
    int DepthOffsetX(double value) const;
    int DepthOffsetY(double value) const;

    double GetDisplayedMinimum() const { return m_displayedMinimum; }
    double GetDisplayedMaximum() const { return m_displayedMaximum; }
    double GetLogMinimum() const { return m_logMinimum; }
    double GetLogMaximum() const { return m_logMaximum; }
    double GetFirstTick() const { return m_firstTick; }
    double GetMajorStep() const { return m_majorStep; }
    double GetMinorStep() const { return m_minorStep; }
    bool UsesExponentForm() const { return m_exponent != 0; }
    bool IsFine() const { return m_fine != 0; }
    void SetDepthProjection(int x, int y);
    int GetDepthProjectionX() const { return m_depthX; }
    int GetDepthProjectionY() const { return m_depthY; }
    // A depth axis: its line from the plot's lower right corner back along the projection, with
    // ticks and labels to its right.
    void DrawDepthAxis(CDC* dc);
    // A window that keeps its graph in a bitmap draws the readouts over the copy instead.
    void SetReadoutsWithAxis(bool with) { m_readoutsWithAxis = with ? 1 : 0; }

    // Opens the axis dialog for this axis over parent, held by the window's dialog manager, with
    // the displayed ends offered for an automatic range. Answers the dialog's result (see
    // EditAxisSettings in RSGraphAxisDlg.h); on IDOK the window rebuilds its views.
    INT_PTR EditAxis(CWnd* parent, CModalDlgManager& manager);

    // Shows or hides the readout of crosshair 0 or 1 at x (horizontal axes) or y (vertical axes)
    // beside this axis's ticks; the old and new places are repainted.
    void ShowCursorValue(CWnd* window, int crosshair, bool show, int x, int y);
    // The same on a device context, without repainting; answers whether a box is shown.
    bool PlaceCursorValue(CDC* dc, int crosshair, bool show, int x, int y);
    bool IsCursorValueShown(int crosshair) const { return m_cursorShown[crosshair & 1] != 0; }
    const CRect& GetCursorBox(int crosshair) const { return m_cursorBox[crosshair & 1]; }
    // Drawn last by DrawAxis: black-framed pale yellow boxes with the values.
    void DrawCursorValues(CDC* dc) const;

    // The crosshair readout of a pixel: a tenth of the minor step, always fine.
    void FormatCursorValue(int pixel, CStr& mantissa, CStr& exponent) const;

    static double RoundDown(double value, double step);
    static double RoundUp(double value, double step);
    static double RoundDownLog(double value, double step);
    static double RoundUpLog(double value, double step);
    static bool NeedsExponentForm(double minimum, double maximum, double step);
    // 10 to the given power, with 10^2 exactly 100.
    static double Pow10(double exponent);
    static void FormatTickLabel(double value, double step, bool linear, bool exponentForm, bool fine,
                                CStr& mantissa, CStr& exponent, bool grouped = true);
    // Without grouping the whole part is written as one run of digits.
    static CStr FormatGrouped(double value, int decimals, bool grouped = true);

private:
    struct SStep {
        int exponent;
        int index; // 0, 1, 2 for 1, 2, 5
    };
    double StepValue(const SStep& step) const;
    SStep NotchDown(SStep step) const;
    SStep MinorOf(SStep step) const;
    // The minor step's value; on an axis of whole steps never below 1.
    double MinorStepOf(SStep step) const;
    SStep FirstCandidate() const;
    int CountTicks() const;
    void LabelTexts(double value, CStr& mantissa, CStr& exponent) const;
    // Width and height of a tick label: the mantissa lowered by half the exponent's height.
    void LabelSize(CDC* dc, double value, int& width, int& height) const;
    double Mapped(double value) const;
    void DrawCaption(CDC* dc) const;
    void DrawTicks(CDC* dc, int lineX, int lineY, double step, int length, bool labels) const;
    void DrawGridLines(CDC* dc, double step, BYTE style) const;
    // Where the axis line runs at the plot edge and stacking offset.
    void AxisLine(int& lineX, int& lineY) const;
    // Text of a label or readout drawn with its raised exponent inside box, from its top left.
    static void DrawLabelText(CDC* dc, int left, int top, const CStr& mantissa, const CStr& exponent);
    // The mapped ends (logarithms on logarithmic axes), swapped on a reversed axis.
    void MappedEnds(double& from, double& to) const;
    void PixelEdge(double& start, double& span) const;
    // The mapped ends and the pixel edge together: what maps a value to a pixel and back.
    struct SPixelMapping {
        double from = 0;
        double to = 0;
        double start = 0;
        double span = 0;
    };
    SPixelMapping PixelMapping() const;

    CRSGraphAxisData* m_axis;
    double m_displayedMinimum = 0;
    double m_displayedMaximum = 1;
    double m_logMinimum = 0;
    double m_logMaximum = 0;
    BYTE m_exponent = 0;
    BYTE m_fine = 1;
    double m_firstTick = 0;
    double m_majorStep = 1;
    double m_minorStep = 0.2;
    // The caption's lines: one, or on a side axis as many as it takes to fit the plot's height.
    std::vector<CStr> m_captionLines;
    int m_captionLineHeight = 0;
    int m_captionHeight = 0;
    int m_labelThickness = 0;
    int m_tickLength = 0;
    int m_lowOverhang = 1;
    int m_highOverhang = 1;
    int m_plotLeft = 0;
    int m_plotBottom = 0;
    int m_plotRight = 0;
    int m_plotTop = 0;
    BYTE m_plotRectSet = 0;
    int m_stackingOffset = 0;
    int m_depthX = 0;
    int m_depthY = 0;
    CStr m_cursorMantissa[2];
    CStr m_cursorExponent[2];
    CRect m_cursorBox[2];
    BYTE m_cursorShown[2] = {0, 0};
    BYTE m_readoutsWithAxis = 1;
};
