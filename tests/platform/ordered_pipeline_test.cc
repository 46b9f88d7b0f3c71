/*
 * Checks a pipeline that works numbered pieces on several threads and hands them to one taker in
 * index order. The taker calls next(), uses the piece and then calls release(), once per index.
 * Zero workers must give the same results, with the work done on the taker's own thread.
 */
#include "platform/ordered_pipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

struct Piece {
  std::size_t index = SIZE_MAX;
  std::thread::id thread;
  // The work functions here never set this; the pipeline stores in it what a piece's work threw.
  std::exception_ptr failure;
};

// The work of a piece: later pieces are quicker, so workers finish out of order.
void workPiece(std::size_t index, Piece& piece, std::size_t pieces) {
  // Waits shrink by 50 microseconds a piece and start over every seven: of 200 pieces, index 0
  // waits 4 * 50 = 200, index 4 nothing, index 5 300.
  std::this_thread::sleep_for(std::chrono::microseconds((pieces - index) % 7 * 50));
  piece.index = index;
  piece.thread = std::this_thread::get_id();
}

}  // namespace

TEST(OrderedPipeline, TakesEveryPieceInItsOrderWhateverOrderTheWorkersFinishIn) {
  constexpr std::size_t kPieces = 200;
  OrderedPipeline<Piece> pipeline(kPieces, 4, 3,
                                  [](unsigned, std::size_t index, Piece& piece) { workPiece(index, piece, kPieces); });
  bool workedElsewhere = false;
  for (std::size_t i = 0; i < kPieces; ++i) {
    ASSERT_EQ(pipeline.taken(), i);
    Piece& piece = pipeline.next();
    ASSERT_EQ(piece.index, i);
    ASSERT_FALSE(piece.failure);
    workedElsewhere = workedElsewhere || piece.thread != std::this_thread::get_id();
    pipeline.release();
  }
  EXPECT_TRUE(workedElsewhere);
}

TEST(OrderedPipeline, AFailureIsMetInItsPiecesTurnAndStopLeavesTheRest) {
  for (unsigned workers : {0u, 3u}) {
    OrderedPipeline<Piece> pipeline(50, workers, 4, [](unsigned, std::size_t index, Piece& piece) {
      if (index == 5) throw std::runtime_error("piece 5");
      workPiece(index, piece, 50);
    });
    std::size_t failedAt = SIZE_MAX;
    std::string what;
    for (std::size_t i = 0; i < 50 && failedAt == SIZE_MAX; ++i) {
      Piece& piece = pipeline.next();
      // Looked at before the index, since piece 5 throws before workPiece can set it. The failed
      // piece is still released, and stop() then ends the run with 44 pieces untaken.
      if (piece.failure) {
        failedAt = i;
        try {
          std::rethrow_exception(piece.failure);
        } catch (const std::runtime_error& error) {
          what = error.what();
        }
      } else {
        EXPECT_EQ(piece.index, i) << workers;
      }
      pipeline.release();
    }
    pipeline.stop();
    EXPECT_EQ(failedAt, 5u) << workers;
    EXPECT_EQ(what, "piece 5") << workers;
  }
}

TEST(OrderedPipeline, WithoutWorkersTheTakerWorksEachPieceItself) {
  OrderedPipeline<Piece> pipeline(10, 0, 2, [](unsigned worker, std::size_t index, Piece& piece) {
    EXPECT_EQ(worker, 0u);
    workPiece(index, piece, 10);
  });
  for (std::size_t i = 0; i < 10; ++i) {
    Piece& piece = pipeline.next();
    EXPECT_EQ(piece.index, i);
    EXPECT_EQ(piece.thread, std::this_thread::get_id());
    pipeline.release();
  }
}
