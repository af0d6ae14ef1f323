// What the user does in the host's sketch editor, given as script text:
// one step a line, each taken by the host's nested loop as the user's next
// action (after the actions queued before it).
//   point X Y          a point at (X, Y) of the sketch
//   line X1 Y1 X2 Y2   a segment from (X1, Y1) to (X2, Y2)
//   move I X Y         the point I of the sketch (from 0, in drawing order)
//                      moved to (X, Y)
//   close              the editor closed
// Blank lines are skipped; a word starting with '#' starts a comment. A step
// the editor cannot take (no sketch open, no point I, an object the sketch
// refuses) is skipped, noted in the journal and counted among the scripted
// user's script errors, so that the command that ran the loop fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zrapi {

class Host;

/// Queues the steps of `text` as the user's actions in the host's nested
/// loops. On an error nothing is queued and `error` names the line and what
/// is wrong.
bool QueueSketchSteps(Host& host, const std::string& text, std::string& error);

/// One step as written, with the line of the file it stands on.
struct SketchLine {
  int Line = 0;
  std::string Text;
};

/// A `sketch {` ... `}` block of a road or script file: one opening of the
/// editor, the steps the user takes in it, then the editor closed (by the
/// block's own last `close` or at its end).
struct SketchBlock {
  int Line = 0;     ///< the line that opens the block
  int EndLine = 0;  ///< the line that closes it
  std::vector<SketchLine> Steps;
};

/// Adds the step `text` (one line, without its number) to a block. False,
/// with `error` saying what is wrong, for a malformed step or a step after
/// the block's `close`.
bool AddSketchStep(SketchBlock& block, int line, const std::string& text, std::string& error);

/// Takes the sketch blocks out of a script's text: the lines of each block,
/// its opening `sketch {` and its closing `}` become blank, so that the
/// rest keeps its line numbers. False, with `error` naming the line and
/// what is wrong, for a malformed step, a block inside a block or a block
/// not closed; the text is left as it was then.
bool TakeSketchBlocks(std::string& text, std::vector<SketchBlock>& blocks, std::string& error);

/// What the nested loops made of the blocks queued for one command.
class SketchBlocksRun {
 public:
  /// The first step the editor could not take: its line and why (an empty
  /// text when every step was taken).
  int FailedLine() const { return failedLine_; }
  const std::string& Failure() const { return failure_; }
  /// The blocks (their index in the queued list) whose actions the loops
  /// did not all take.
  std::vector<std::size_t> Unused() const;
  /// The first unused block's opening line; 0 when each was used.
  int FirstUnusedLine() const;
  /// Ends the run: actions not taken yet do nothing when a later loop
  /// takes them.
  void Finish() { finished_ = true; }

 private:
  friend std::shared_ptr<SketchBlocksRun> QueueSketchBlocks(Host&, const std::vector<SketchBlock>&);
  std::vector<int> lines_;
  std::vector<std::size_t> left_;  ///< per block, its actions not taken
  int failedLine_ = 0;
  std::string failure_;
  bool finished_ = false;
};

/// Queues the blocks, in order, as the user's actions in the host's nested
/// loops: each block's steps, then the editor closed unless its last step
/// closes it. The answer follows what becomes of them.
std::shared_ptr<SketchBlocksRun> QueueSketchBlocks(Host& host, const std::vector<SketchBlock>& blocks);

}  // namespace zrapi
