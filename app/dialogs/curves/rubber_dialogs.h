#pragma once
// The curve generator's settings: "Curve Generator" chooses a beat-based
// shape or the scanned level envelope for a track's volume curve, and its
// options dialog the limits, delays and shift of the beat-based shapes. Both
// are plain framework dialogs. They write no curve: the envelope generator
// reads the members after a run that ended with OK. The settings last
// confirmed with OK are kept for the program run (not on disk).

#include "model/markers/envelope_generator.h"
#include "platform/afx/dialog.h"

class CCreateRubberDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 555;
    // Forms, cycles and modes as the radio groups number them.
    enum Mode { kBeatBased = 0, kScanEnvelope = 1 };
    enum Form { kSawtoothDecreasing = 0, kSawtoothIncreasing = 1, kRectangle = 2, kTriangle = 3 };
    enum Cycle { kEighth = 0, kQuarter = 1, kHalf = 2, kWholeNote = 3 };

    // `scanAllowed` false disables "Scan envelope".
    CCreateRubberDialog(CWnd* parent, bool scanAllowed);

    // IDOK keeps the nine settings for the next dialog of the program run.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Forgets the remembered settings (a new program run).
    static void ForgetRememberedSettings();

    int m_mode = kBeatBased;
    int m_normalizeFirst = 0;
    int m_form = kSawtoothDecreasing;
    int m_cycle = kWholeNote;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_delayAtMinimum = 0;
    int m_delayAtMaximum = 0;
    int m_shift = 0;
    int m_scanAllowed = 1;

private:
    void OnBeatBased();
    void OnScanEnvelope();
    void OnOptions();
    // Beat-based: the shape controls on, "Normalize first" off; scanning the other way round.
    void ApplyModeEnabling(bool beatBased);

    CBitmap pictures_[4];
};

class CRubberOptionsDialog : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kTemplate = 535;

    explicit CRubberOptionsDialog(CWnd* parent);

    BOOL OnInitDialog() override;
    // The four limits and delays 0..100, the shift -50..50; a value out of
    // range shows the framework's range message and keeps the dialog open.
    void DoDataExchange(CDataExchange* dx) override;

    int m_delayAtMaximum = 0;
    int m_delayAtMinimum = 0;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_shift = 0;

private:
    // The two delays never add up to more than 100 percent: the other one gives way.
    void OnAtMaximumChanged();
    void OnAtMinimumChanged();
    void KeepDelaysWithin100(int changedId, int otherId);
};

// Runs the curve generator dialog; after OK the settings it chose are in
// `settings` and the answer is true. Cancel leaves them as they were.
bool RunEnvelopeGeneratorDialog(CWnd* parent, bool scanAllowed, EnvelopeGeneratorSettings* settings);
// Tells the user when a scan of the audio found nothing it could read; true
// for a scan that finished (the curve changed).
bool TellEnvelopeScanOutcome(EnvelopeScan scan);
