#include "detector/row_pipeline.h"

#include <cstring>

#include "detector/kernels.h"
#include "detector/row_ops.h"

namespace detector {

namespace {

// Rows [from, to] of a map that are each bit for bit the row before them (the rows below the
// picture are, in the early maps: they only ever see the zero padding); empty when from > to.
struct Repeats {
  int from, to;
  bool has(int r) const { return r >= from && r <= to; }
};

constexpr Repeats kNoRepeats = {1, 0};

// A map produced one row at a time. Rows are requested in increasing order, every one of them;
// the two most recently returned rows stay valid. A row that repeats the one before is copied
// rather than computed again.
class RowSource {
 public:
  RowSource(int rows, int cols, int channels, Repeats repeats)
      : rows(rows), cols(cols), channels(channels), repeats(repeats) {}
  virtual ~RowSource() = default;
  virtual const float* row(int r) = 0;
  int step() const { return (channels + 3) / 4 * 4; }
  virtual bool ok() const = 0;  // false when this stage or one before it could not allocate

  const int rows, cols, channels;
  const Repeats repeats;

 protected:
  // Row r of a ring of rows, filled by `compute` unless it repeats the row before.
  template <class Compute>
  float* fill(Blob& ring, int r, Compute compute) const {
    float* out = ring.at(r % ring.rows, 0);
    if (repeats.has(r))
      std::memcpy(out, ring.at((r - 1) % ring.rows, 0), size_t(ring.cols) * size_t(ring.channelStep));
    else
      compute(out);
    return out;
  }
};

// Steps 1 and 2: the first convolution straight from the image rows, never gathering the
// converted elements (the widest rows of the pass). Converted row j reads image rows 2j - 1 to
// 2j + 1: from row height / 2 + 1 on they all lie below the picture and the row is zeros.
class FirstRows : public RowSource {
 public:
  FirstRows(const unsigned char* image, int width, int height, int row_step, const ConvLayer& layer)
      : RowSource(padded_half(height), padded_half(width), layer.outChannels,
                  {height / 2 + 2, padded_half(height) - 1}),
        conversion_(image, width, height, row_step, cols),
        layer_(layer),
        out_(Blob::for_overwrite(2, cols, channels)) {}
  const float* row(int r) override {
    return fill(out_, r, [&](float* out) {
      const float* image_rows[3];
      conversion_.rows(r, image_rows);
      best_kernels().firstLayer(image_rows, size_t(cols), layer_, true, out, step());
    });
  }
  bool ok() const override { return conversion_.ok() && !out_.empty(); }

 private:
  ImageConversion conversion_;
  const ConvLayer& layer_;
  Blob out_;
};

// A 3x3 depthwise row repeats the one before when its three input rows repeat theirs: rows from
// in.from + 1 to in.to - 1, and not the first two or the last, whose neighbours differ.
Repeats depthwise_repeats(Repeats in, int rows) {
  return {in.from + 1 > 2 ? in.from + 1 : 2, in.to - 1 < rows - 2 ? in.to - 1 : rows - 2};
}

// An output row of 2x2 pooling repeats the one before when its input rows 2r - 1 to 2r + 1
// repeat theirs.
Repeats pool_repeats(Repeats in) { return {in.from / 2 + 1 > 1 ? in.from / 2 + 1 : 1, (in.to - 1) / 2}; }

// What a pair reads: the rows of the stage before, or elementAdd(upsampleX2(coarse), fine), whose
// sums its pointwise kernel makes as it reads them, so they are never stored.
class PairInput {
 public:
  // Implicit: any stage can feed a pair.
  PairInput(RowSource& rows) : rows_(&rows) {}
  PairInput(const Blob& coarse, const Blob& fine) : coarse_(&coarse), fine_(&fine) {}
  int rows() const { return rows_ ? rows_->rows : fine_->rows; }
  int cols() const { return rows_ ? rows_->cols : fine_->cols; }
  Repeats repeats() const { return rows_ ? rows_->repeats : kNoRepeats; }
  bool ok() const { return rows_ == nullptr || rows_->ok(); }
  // Input row m through `layer`, without ReLU, into `out`.
  void pointwise(int m, const ConvLayer& layer, float* out, int out_step) const {
    if (rows_)
      best_kernels().pointwise(rows_->row(m), size_t(rows_->cols), rows_->step(), layer, false, out, out_step);
    else
      best_kernels().upsampleAddPointwise(coarse_->at(m / 2, 0), fine_->at(m, 0), size_t(fine_->cols), fine_->step(),
                                          layer, false, out, out_step);
  }
  // Passes over input row m, which repeats the one before: the stage before still takes its turn.
  void skip(int m) const {
    if (rows_) rows_->row(m);
  }

 private:
  RowSource* rows_ = nullptr;
  const Blob* coarse_ = nullptr;
  const Blob* fine_ = nullptr;
};

// `conv_pair`: the pointwise rows are computed one ahead of the depthwise row that needs them.
// With `pool`, `maxpooling2x2S2` of the pair's result (whose rows and columns are even in every
// padded map) comes out instead: the depthwise kernel pools each second row with the one before
// as it writes it, so the pair's own rows are never stored whole. The last stage of a chain
// writes its rows straight into the Blob that holds the result.
class PairRows : public RowSource {
 public:
  PairRows(PairInput in, const ConvLayer& pointwise, const ConvLayer& depthwise, bool relu, bool pool = false,
           Blob* into = nullptr)
      : RowSource(pool ? in.rows() / 2 : in.rows(), pool ? in.cols() / 2 : in.cols(), depthwise.outChannels,
                  pool ? pool_repeats(depthwise_repeats(in.repeats(), in.rows()))
                       : depthwise_repeats(in.repeats(), in.rows())),
        in_(in),
        pointwise_(pointwise),
        depthwise_(depthwise),
        relu_(relu),
        pool_(pool),
        into_(into),
        mid_(Blob::for_overwrite(pool ? 4 : 3, in.cols(), pointwise.outChannels)),
        top_(pool ? Blob::for_overwrite(1, in.cols(), channels) : Blob()),
        out_(into ? Blob() : Blob::for_overwrite(2, cols, channels)) {}
  const float* row(int r) override {
    const int last = pool_ ? 2 * r + 1 : r;  // the last depthwise row this output row takes
    const int needed = last + 1 < in_.rows() ? last + 1 : last;
    for (; done_ < needed; ++done_) {
      const int m = done_ + 1;
      float* y = mid_.at(m % mid_.rows, 0);
      if (in_.repeats().has(m)) {
        in_.skip(m);
        std::memcpy(y, mid_.at((m - 1) % mid_.rows, 0), size_t(in_.cols()) * size_t(mid_.channelStep));
      } else {
        in_.pointwise(m, pointwise_, y, mid_.step());
      }
    }
    auto compute = [&](float* out) {
      if (!pool_) return depthwise_row(r, out);
      depthwise_row(2 * r, top_.data);
      const Taps taps = taps_of(2 * r + 1);
      best_kernels().depthwisePool(taps.rows, in_.cols(), mid_.step(), depthwise_, relu_, top_.data, out);
    };
    return fill(into_ ? *into_ : out_, r, compute);
  }
  bool ok() const override {
    return in_.ok() && !mid_.empty() && (!pool_ || !top_.empty()) && (into_ ? !into_->empty() : !out_.empty());
  }

 private:
  struct Taps {
    const float* rows[3];
  };
  // The pointwise rows depthwise row d reads, null beyond the map.
  Taps taps_of(int d) const {
    const int n = mid_.rows;
    return {{d > 0 ? mid_.at((d - 1) % n, 0) : nullptr, mid_.at(d % n, 0),
             d + 1 < in_.rows() ? mid_.at((d + 1) % n, 0) : nullptr}};
  }
  void depthwise_row(int d, float* out) const {
    const Taps taps = taps_of(d);
    best_kernels().depthwise(taps.rows, in_.cols(), mid_.step(), depthwise_, relu_, out);
  }

  PairInput in_;
  const ConvLayer& pointwise_;
  const ConvLayer& depthwise_;
  bool relu_;
  bool pool_;
  Blob* into_;
  Blob mid_;  // the last three pointwise rows (four when pooling: both depthwise rows' taps)
  Blob top_;  // when pooling, the first depthwise row of the pair being pooled
  Blob out_;
  int done_ = -1;  // the last pointwise row computed
};

bool regular(const ConvLayer& l, bool pointwise) {
  return l.pointwise == pointwise && l.depthwise == !pointwise && !l.weights.empty() && !l.biases.empty();
}

}  // namespace

bool streamable(const ConvLayer* L) {
  int channels = 32;
  for (int i = layer::kFirst; i < layer::kStage3; ++i) {
    const bool pointwise = i == 0 || i % 2 == 1;
    if (!regular(L[i], pointwise) || L[i].inChannels != channels) return false;
    channels = L[i].outChannels;
  }
  return true;
}

Blob stride8_features(const ConvLayer* L, const unsigned char* image, int width, int height, int row_step,
                      std::vector<Shape>* steps) {
  if (!image_ok(image, width, height, 3, 32)) return Blob();
  using namespace layer;
  FirstRows first(image, width, height, row_step, L[kFirst]);
  PairRows pool4(first, L[kStage0], L[kStage0 + 1], true, true);
  PairRows unit1a(pool4, L[kStage1], L[kStage1 + 1], true);
  PairRows unit1b(unit1a, L[kStage1 + 2], L[kStage1 + 3], true);
  PairRows unit2a(unit1b, L[kStage1 + 4], L[kStage1 + 5], true);
  PairRows pool8(unit2a, L[kStage1 + 6], L[kStage1 + 7], true, true);
  PairRows unit3a(pool8, L[kStage2], L[kStage2 + 1], true);
  Blob out = Blob::for_overwrite(unit3a.rows, unit3a.cols, L[kStage2 + 3].outChannels);
  PairRows f8(unit3a, L[kStage2 + 2], L[kStage2 + 3], true, false, &out);
  if (steps) {
    // The pooling stages' pairs before pooling, then the stages' own results.
    const Shape stage0 = {first.rows, first.cols, pool4.channels};
    const Shape unit2b = {unit2a.rows, unit2a.cols, pool8.channels};
    steps->push_back({first.rows, first.cols, 32});
    steps->push_back({first.rows, first.cols, first.channels});
    steps->push_back(stage0);
    steps->push_back({pool4.rows, pool4.cols, pool4.channels});
    steps->push_back({unit1b.rows, unit1b.cols, unit1b.channels});
    steps->push_back(unit2b);
    for (const RowSource* s : {&pool8, &f8}) steps->push_back({s->rows, s->cols, s->channels});
  }
  if (!f8.ok()) return Blob();
  for (int r = 0; r < out.rows; ++r) f8.row(r);
  return out;
}

namespace {

bool upsample_pair_fits(const Blob& coarse, const Blob& fine, const ConvLayer& pointwise, const ConvLayer& depthwise) {
  return !coarse.empty() && !fine.empty() && fine.rows == 2 * coarse.rows && fine.cols == 2 * coarse.cols &&
         fine.channels == coarse.channels && regular(pointwise, true) && regular(depthwise, false) &&
         pointwise.inChannels == fine.channels && depthwise.inChannels == pointwise.outChannels;
}

}  // namespace

Blob upsample_add_pair(const Blob& coarse, const Blob& fine, const ConvLayer& pointwise, const ConvLayer& depthwise) {
  if (!upsample_pair_fits(coarse, fine, pointwise, depthwise)) return Blob();
  Blob out = Blob::for_overwrite(fine.rows, fine.cols, depthwise.outChannels);
  PairRows pair(PairInput(coarse, fine), pointwise, depthwise, true, false, &out);
  if (!pair.ok()) return Blob();
  for (int r = 0; r < out.rows; ++r) pair.row(r);
  return out;
}

Blob stride8_heads(const Blob& n16, const Blob& f8, const ConvLayer& neck_pointwise, const ConvLayer& neck_depthwise,
                   const ConvLayer& head_pointwise, const ConvLayer& head_depthwise, Shape* n8) {
  if (!upsample_pair_fits(n16, f8, neck_pointwise, neck_depthwise) || !regular(head_pointwise, true) ||
      !regular(head_depthwise, false) || head_pointwise.inChannels != neck_depthwise.outChannels ||
      head_depthwise.inChannels != head_pointwise.outChannels)
    return Blob();
  PairRows neck(PairInput(n16, f8), neck_pointwise, neck_depthwise, true);
  Blob out = Blob::for_overwrite(neck.rows, neck.cols, head_depthwise.outChannels);
  PairRows heads(neck, head_pointwise, head_depthwise, false, false, &out);
  if (n8) *n8 = {neck.rows, neck.cols, neck.channels};
  if (!heads.ok()) return Blob();
  for (int r = 0; r < out.rows; ++r) heads.row(r);
  return out;
}

}  // namespace detector
