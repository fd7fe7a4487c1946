// Throughput of the engine's matrix multiply, inverse and point transform
// against GLM on the same data, through the C++ classes and through the C
// exports of the shared library as a binding calls them; prints each zv/GLM
// time ratio at the end.
//
// GLM stores columns where the engine stores rows and multiplies column
// vectors, so the engine's 16 floats read as a glm::mat4 are the transpose
// of the same transform: v × M is G * v, A × B is GB * GA, and the inverse
// of G is the transposed inverse. Both sides therefore compute the same
// values from the same bytes.

#include "Math/Matrix.h"
#include "Math/Vector3.h"
#include "ZarvecC/ZVMatrix.h"
#include "ZarvecC/ZVVector3.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Each buffer holds exactly this many elements, and the loops index them unchecked. It is also the
// modulus that finds a matrix's partner.
constexpr std::size_t kCount = 1024;

// Index i stands for the same transform in all three matrix arrays and the same point in all three
// point arrays, so each variant of a benchmark works on equal input. Filled once in GetData and
// read only after that.
struct Data
{
    std::vector<zv::Matrix> matrices;
    std::vector<zv::Vector3> points;
    std::vector<glm::mat4> glmMatrices;
    std::vector<glm::vec3> glmPoints;
    // The same bytes as the C structures.
    std::vector<ZVMatrix> cMatrices;
    std::vector<ZVVector3> cPoints;
};

// Names the members one by one, row by row, so the order of e does not depend on how zv::Matrix is
// laid out in memory.
void Elements(const zv::Matrix& m, float e[16])
{
    const float values[16] = {m.m11, m.m12, m.m13, m.m14, m.m21, m.m22, m.m23, m.m24,
                              m.m31, m.m32, m.m33, m.m34, m.m41, m.m42, m.m43, m.m44};
    std::copy(values, values + 16, e);
}

// make_mat4 fills column after column, so the engine's first row becomes GLM's first column: m12
// lands in g[0][1], and the translation m41, m42, m43 lands in g[3], where GLM wants it. No
// explicit transpose is needed.
glm::mat4 ToGlm(const zv::Matrix& m)
{
    float e[16];
    Elements(m, e);
    return glm::make_mat4(e);
}

// The way back from ToGlm. value_ptr walks the columns in memory order, so e[1] is g[0][1], which
// goes back to being m12. MaxDifference can then compare element by element.
zv::Matrix FromGlm(const glm::mat4& g)
{
    const float* e = glm::value_ptr(g);
    return zv::Matrix(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7],
                      e[8], e[9], e[10], e[11], e[12], e[13], e[14], e[15]);
}

// Scale-rotation-translation transforms with a perspective-like fourth
// column on some, so that the inverse has real work to do.
const Data& GetData()
{
    // A local static is built on the first call only. Main makes that call from PrintAgreement,
    // and the benchmarks fetch the data before their loops, so building it is not timed.
    static const Data data = [] {
        Data d;
        // The fixed seed makes runs of one build use the same data. Another compiler or standard
        // library may still give other values, because neither the distributions' algorithms nor
        // the order in which arguments draw from the generator is fixed by the language.
        std::mt19937 random(12345);
        std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
        // Starts well above zero so that no axis is flattened, which would leave a matrix without
        // an inverse.
        std::uniform_real_distribution<float> scale(0.5f, 2.0f);
        std::uniform_real_distribution<float> offset(-10.0f, 10.0f);
        for (std::size_t i = 0; i < kCount; ++i) {
            zv::Matrix m = zv::Matrix::Scaling(scale(random), scale(random), scale(random));
            m.RotateEulerAngles(angle(random), angle(random), angle(random), zv::RotationOrder::XYZ);
            m.Translate(offset(random), offset(random), offset(random));
            // Every second matrix gets an m34 between 0.05 and 0.2, so the w of a transformed
            // point depends on its z. With the rest of the fourth column at 0, 0, 1, a point with
            // z = 5 and m34 = 0.1 gets w = 1.5, and the division by w changes the result.
            if (i % 2 == 1) {
                m.m34 = 0.1f * scale(random);
            }
            d.matrices.push_back(m);
            d.points.emplace_back(offset(random), offset(random), offset(random));
        }
        for (const zv::Matrix& m : d.matrices) {
            d.glmMatrices.push_back(ToGlm(m));
        }
        for (const zv::Vector3& p : d.points) {
            d.glmPoints.emplace_back(p.X, p.Y, p.Z);
        }
        // The vectors must have their full size before the copy, as memcpy writes into existing
        // elements. The byte counts use the C types' sizes, so element i lines up only while each
        // C structure has the size and layout of its class.
        d.cMatrices.resize(kCount);
        d.cPoints.resize(kCount);
        std::memcpy(d.cMatrices.data(), d.matrices.data(), kCount * sizeof(ZVMatrix));
        std::memcpy(d.cPoints.data(), d.points.data(), kCount * sizeof(ZVVector3));
        return d;
    }();
    return data;
}

void MultiplyZv(benchmark::State& state)
{
    const Data& d = GetData();
    // Allocated before the loop, so that the timing covers the arithmetic and the stores but no
    // allocation.
    std::vector<zv::Matrix> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            // Each matrix is multiplied by its neighbour; the modulus pairs the last one, 1023,
            // with 0.
            out[i] = d.matrices[i] * d.matrices[(i + 1) % kCount];
        }
        // Handing out the buffer's address and then clobbering memory makes the compiler treat the
        // stored results as read. Without the two calls it could drop the stores and the work
        // behind them.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One iteration is a pass over the whole array, so 100 iterations count as 102,400 items. The
    // reported time per iteration is for 1,024 operations, not for one.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void MultiplyGlm(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<glm::mat4> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            // The operands are swapped against MultiplyZv: for i = 0 this is G1 * G0, the
            // counterpart of M0 * M1. In the same order it would compute a different product.
            out[i] = d.glmMatrices[(i + 1) % kCount] * d.glmMatrices[i];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void InverseZv(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<zv::Matrix> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            out[i] = zv::Matrix::Inverse(d.matrices[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void InverseGlm(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<glm::mat4> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            // Needs no transposing, since the inverse of a transpose is the transpose of the
            // inverse.
            out[i] = glm::inverse(d.glmMatrices[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void TransformCoordZv(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<zv::Vector3> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            // Point i goes through matrix i, so half of the points meet a matrix with a changed
            // fourth column.
            out[i] = zv::Vector3::TransformCoord(d.points[i], d.matrices[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// Shares its name with the benchmark below and is told apart by its parameters. It takes one
// reciprocal and multiplies by it: r = (2, 4, 6, 2) gives (1, 2, 3).
glm::vec3 TransformCoordGlm(const glm::vec3& p, const glm::mat4& m)
{
    // The appended 1 lets the translation column take part in the product.
    const glm::vec4 r = m * glm::vec4(p, 1.0f);
    return glm::vec3(r) * (1.0f / r.w);
}

void TransformCoordGlm(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<glm::vec3> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            out[i] = TransformCoordGlm(d.glmPoints[i], d.glmMatrices[i]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// The exports check their pointers and give a result code; the loop
// counts the codes so that none is dropped unread.
void MultiplyExport(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<ZVMatrix> out(kCount);
    for (auto _ : state) {
        int failed = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            // The comparison binds tighter than the assignment, so each call adds 0 or 1. The
            // count is not reported; ExportsAgree has already checked the codes for these same
            // inputs before the timing starts.
            failed += ZVMatrix_Multiply(&d.cMatrices[i], &d.cMatrices[(i + 1) % kCount], &out[i]) != ZV_OK;
        }
        benchmark::DoNotOptimize(failed);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// The same loop as InverseZv but through the export, so the two times differ by what the C
// boundary costs.
void InverseExport(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<ZVMatrix> out(kCount);
    for (auto _ : state) {
        int failed = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            failed += ZVMatrix_Inverse(&d.cMatrices[i], &out[i]) != ZV_OK;
        }
        benchmark::DoNotOptimize(failed);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

void TransformCoordExport(benchmark::State& state)
{
    const Data& d = GetData();
    std::vector<ZVVector3> out(kCount);
    for (auto _ : state) {
        int failed = 0;
        for (std::size_t i = 0; i < kCount; ++i) {
            failed += ZVVector3_TransformCoord(&d.cPoints[i], &d.cMatrices[i], &out[i]) != ZV_OK;
        }
        benchmark::DoNotOptimize(failed);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
}

// Takes b as the reference and divides by its magnitude, but by no less than 1. An element of
// 200.02 against 200 counts as 0.0001, while 0.001 against 0 counts as 0.001 instead of dividing
// by zero.
float MaxDifference(const zv::Matrix& a, const zv::Matrix& b)
{
    float ea[16];
    float eb[16];
    Elements(a, ea);
    Elements(b, eb);
    float worst = 0.0f;
    for (int i = 0; i < 16; ++i) {
        worst = std::max(worst, std::fabs(ea[i] - eb[i]) / std::max(1.0f, std::fabs(eb[i])));
    }
    return worst;
}

// A ratio only means something if both sides compute the same thing.
void PrintAgreement()
{
    const Data& d = GetData();
    float multiply = 0.0f;
    float inverse = 0.0f;
    float transform = 0.0f;
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::size_t j = (i + 1) % kCount;
        // Uses the same pairs and the same swapped order as the timed loops, then returns GLM's
        // result to the engine's element order.
        multiply = std::max(multiply, MaxDifference(d.matrices[i] * d.matrices[j],
                                                    FromGlm(d.glmMatrices[j] * d.glmMatrices[i])));
        inverse = std::max(inverse, MaxDifference(zv::Matrix::Inverse(d.matrices[i]),
                                                  FromGlm(glm::inverse(d.glmMatrices[i]))));
        const zv::Vector3 a = zv::Vector3::TransformCoord(d.points[i], d.matrices[i]);
        const glm::vec3 b = TransformCoordGlm(d.glmPoints[i], d.glmMatrices[i]);
        // One scale serves the whole point, taken from its largest coordinate. With b = (100, 0.5,
        // 0), an error of 0.01 in Y counts as 0.0001, so a small coordinate beside a large one
        // does not dominate.
        const float scale = std::max({1.0f, std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
        transform = std::max({transform, std::fabs(a.X - b.x) / scale, std::fabs(a.Y - b.y) / scale,
                              std::fabs(a.Z - b.z) / scale});
    }
    // For the reader to judge: no limit is applied, and the benchmarks run whatever the values
    // are.
    std::printf("zv vs GLM largest relative difference: multiply %g, inverse %g, transform %g\n", multiply,
                inverse, transform);
}

struct Pair
{
    // The stem of the three benchmark names. Main adds the same suffixes when it registers them
    // and when it looks up their times.
    const char* name;
    void (*zv)(benchmark::State&);
    void (*exported)(benchmark::State&);
    void (*glm)(benchmark::State&);
    // The exports' time to GLM's.
    double exportGoal;
};

// The member's function pointer type picks the benchmark among the two TransformCoordGlm
// overloads.
const Pair kPairs[] = {
    {"Multiply", MultiplyZv, MultiplyExport, MultiplyGlm, 1.3},
    {"Inverse", InverseZv, InverseExport, InverseGlm, 1.2},
    {"TransformCoord", TransformCoordZv, TransformCoordExport, TransformCoordGlm, 1.3},
};

// The exports must give what the classes give, bit for bit.
bool ExportsAgree()
{
    const Data& d = GetData();
    for (std::size_t i = 0; i < kCount; ++i) {
        const std::size_t j = (i + 1) % kCount;
        ZVMatrix product;
        ZVMatrix inverse;
        ZVVector3 point;
        const zv::Matrix ownProduct = d.matrices[i] * d.matrices[j];
        const zv::Matrix ownInverse = zv::Matrix::Inverse(d.matrices[i]);
        const zv::Vector3 ownPoint = zv::Vector3::TransformCoord(d.points[i], d.matrices[i]);
        // The result codes are tested first, so the comparisons are reached only once all three
        // calls have succeeded and filled their outputs. Comparing bytes is stricter than
        // comparing floats: 0 and -0 count as different.
        if (ZVMatrix_Multiply(&d.cMatrices[i], &d.cMatrices[j], &product) != ZV_OK ||
            ZVMatrix_Inverse(&d.cMatrices[i], &inverse) != ZV_OK ||
            ZVVector3_TransformCoord(&d.cPoints[i], &d.cMatrices[i], &point) != ZV_OK ||
            std::memcmp(&product, &ownProduct, sizeof(product)) != 0 ||
            std::memcmp(&inverse, &ownInverse, sizeof(inverse)) != 0 ||
            std::memcmp(&point, &ownPoint, sizeof(point)) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Registration has to come before RunAll, which runs what is registered by then.
    for (const Pair& pair : kPairs) {
        benchmark::RegisterBenchmark((std::string(pair.name) + "/zv").c_str(), pair.zv);
        benchmark::RegisterBenchmark((std::string(pair.name) + "/export").c_str(), pair.exported);
        benchmark::RegisterBenchmark((std::string(pair.name) + "/glm").c_str(), pair.glm);
    }
    PrintAgreement();
    const bool agree = ExportsAgree();
    std::printf("C exports and C++ classes %s\n", agree ? "agree" : "DIFFER");
    // Stops before any timing, as times of exports that compute something else would say nothing
    // about the cost of the boundary.
    if (!agree) {
        return 1;
    }
    RatioReporter reporter;
    if (!RatioReporter::RunAll(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\nzv / GLM time (below 1: zv is faster), %zu items per iteration\n", kCount);
    for (const Pair& pair : kPairs) {
        // The names must match the registered ones exactly, or the line says "not run", as it does
        // for a benchmark left out by a command line filter. A missed goal shows only in the
        // output; the exit code stays 0.
        reporter.PrintRatio(pair.name, std::string(pair.name) + "/zv", std::string(pair.name) + "/glm",
                            RatioReporter::Kind::Time, 1.0);
        reporter.PrintRatio(std::string(pair.name) + " through the C exports", std::string(pair.name) + "/export",
                            std::string(pair.name) + "/glm", RatioReporter::Kind::Time, pair.exportGoal);
    }
    return 0;
}
