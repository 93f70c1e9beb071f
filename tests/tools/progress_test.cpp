// The capture's progress line fits the terminal it is drawn on, keeps the
// pre-roll apart, and its rate and time left are those of frames written.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/progress.h"

namespace {

TEST(ProgressLine, FitsEveryWidthLeavingTheLastColumnFree)
{
    for (int columns = 20; columns <= 200; ++columns)
        for (const bool capturing : {false, true})
            for (const std::int64_t done : {0, 1, 4143, 8287}) {
                const std::string line = progress_line(columns, capturing, done, 8287, 12.5);
                EXPECT_LE(static_cast<int>(line.size()), columns - 1) << columns << " columns: " << line;
            }
}

// Space-separated words, the bar left out.
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string w; in >> w;)
        if (w[0] != '[') out.push_back(w);
    return out;
}

// A narrow terminal drops whole fields, the least telling first, and never
// cuts one.
TEST(ProgressLine, ANarrowTerminalDropsWholeFields)
{
    for (const bool capturing : {false, true}) {
        const std::vector<std::string> all = words(progress_line(200, capturing, 180, 360, 2.0));
        for (int columns = 10; columns <= 200; ++columns) {
            const std::vector<std::string> some = words(progress_line(columns, capturing, 180, 360, 2.0));
            auto at = all.begin();
            for (const std::string& w : some) {
                at = std::find(at, all.end(), w);
                EXPECT_NE(at, all.end()) << columns << " columns: '" << w << "' is not a whole field";
            }
        }
    }
    EXPECT_EQ(progress_line(40, true, 180, 360, 2.0), "capture   50% 180/360 frames eta  0:02");
    EXPECT_EQ(progress_line(30, true, 180, 360, 2.0), "capture   50% eta  0:02");
    EXPECT_EQ(progress_line(40, false, 690, 1380, 2.0), "pre-roll  690/1380 frames  345 fps");
    EXPECT_EQ(progress_line(12, true, 180, 360, 2.0), "capture");
}

TEST(ProgressLine, ShowsThePhaseTheFramesWrittenAndAnHonestRate)
{
    // 80 columns: the bar and the numbers both fit.
    const std::string pre = progress_line(80, false, 690, 1380, 2.0);
    EXPECT_EQ(pre.rfind("pre-roll [", 0), 0u) << pre;
    EXPECT_NE(pre.find(" 690/1380 frames before the start  345 fps"), std::string::npos) << pre;
    // 180 of 360 written in 2 s: 90 a second, 2 s to go.
    const std::string capture = progress_line(80, true, 180, 360, 2.0);
    EXPECT_EQ(capture.rfind("capture  [", 0), 0u) << capture;
    EXPECT_NE(capture.find(" 50% 180/360 frames   90 fps eta  0:02"), std::string::npos) << capture;
    // Every line of one run is as wide as the first: the bar never jumps.
    for (const std::int64_t done : {1, 99, 360})
        EXPECT_EQ(progress_line(80, true, done, 360, 0.1 + static_cast<double>(done)).size(), capture.size())
            << done;
    const std::size_t open = capture.find('['), close = capture.find(']');
    EXPECT_EQ(std::count(capture.begin() + open, capture.begin() + close, '#'), (close - open - 1) / 2)
        << capture;
    // Before half a second there is no rate to tell.
    EXPECT_NE(progress_line(80, true, 3, 360, 0.01).find("   - fps eta  -:--"), std::string::npos);
}

}  // namespace
