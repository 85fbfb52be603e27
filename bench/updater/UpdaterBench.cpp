// Taking an update from the USB key (copy into the data folder, version test, signature
// check) and unpacking a firmware package: 64 MiB each, the package in 2 000 entries.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PackageExtractor.h"
#include "TarBuilder.h"
#include "VersionedProgram.h"
#include "kvFakeSystem.h"
#include "kvUpdateLauncher.h"

namespace {

// Both workloads derive their size from this: the padded program and the package's total file
// content.
constexpr qint64 kUpdateBytes = 64LL * 1024 * 1024;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(content);
}

void BM_TakeUpdate64MiB(benchmark::State& state) {
  QTemporaryDir dir;
  // A real program with the updater's version note, padded to 64 MiB (an ELF file's
  // tail is not read by the note reader).
  QByteArray program = ProgramWithVersion({1, 0, quint16(KORVA_SETUP_V3), quint16(KORVA_SETUP_V4)});
  // Pads with filler up to exactly kUpdateBytes, so the file size matches the bytes-processed
  // figure reported below.
  program.append(QByteArray(kUpdateBytes - program.size(), '\x5A'));
  const QString file = dir.filePath("usb/Korva-1.0.exe");
  QDir().mkpath(dir.filePath("usb"));
  WriteFile(file, program);
  // sodium_init returns a negative value on failure, which marks the run as skipped.
  if (sodium_init() < 0) state.SkipWithError("no crypto library");
  // The key pair is rebuilt from the seed kept in the test data, so the signature is made with the
  // tests' update key; the public half reaches the launcher as hex.
  const QByteArray keySeed = QByteArray::fromHex(ReadFile(KORVA_SOURCE_DIR "/tests/data/update-key/secret.hex").trimmed());
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES], secretKey[crypto_sign_SECRETKEYBYTES], signature[crypto_sign_BYTES];
  crypto_sign_seed_keypair(publicKey, secretKey, reinterpret_cast<const unsigned char*>(keySeed.constData()));
  // A detached signature over all 64 MiB, written beside the file with a .sig suffix.
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(program.constData()), program.size(), secretKey);
  WriteFile(file + ".sig", QByteArray(reinterpret_cast<const char*>(signature), sizeof signature));
  const QString publicHex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex());
  // Frees the 64 MiB in memory before timing starts; the launcher works from the file on disk.
  program.clear();

  TkvFakeProcessStarter starter;
  TkvUpdateLauncher launcher(dir.filePath("data"), publicHex, QString(), starter);
  for (auto _ : state) {
    // Preset to usNotCopied and set by PrepareCopy; anything other than usStarted marks the run as
    // refused.
    TkvUpdateStartResult result = usNotCopied;
    const QString copy = launcher.PrepareCopy(file, result);
    if (result != usStarted) state.SkipWithError("the update was refused");
    benchmark::DoNotOptimize(copy);
  }
  // Throughput is iterations times 64 MiB, so 10 iterations report 640 MiB.
  state.SetBytesProcessed(state.iterations() * kUpdateBytes);
}
BENCHMARK(BM_TakeUpdate64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackPackage2000Entries64MiB(benchmark::State& state) {
  std::vector<TTarEntry> entries;
  // 40 folders and 1960 files make 2000 entries; each file holds 67108864 / 1960 = 34239 bytes, so
  // the content totals 424 bytes under 64 MiB.
  const int folders = 40;
  const int files = 2000 - folders;
  const QByteArray content(int(kUpdateBytes / files), '\x3C');
  for (int f = 0; f < folders; ++f) entries.emplace_back(QStringLiteral("board%1/").arg(f), TTarEntry::Folder, QByteArray(), QString(), 0755);
  for (int i = 0; i < files; ++i)
    entries.emplace_back(QStringLiteral("board%1/image%2.bin").arg(i % folders).arg(i), TTarEntry::File, content);
  const QByteArray archive = MakeTar(entries);
  QTemporaryDir dir;
  const QString package = dir.filePath("KUP.tar");
  WriteFile(package, archive);
  for (auto _ : state) {
    // Emptying TEMP is left out of the timing, so each extraction starts from an empty folder and
    // only the unpacking is measured.
    state.PauseTiming();
    const QString folder = dir.filePath("TEMP");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    state.ResumeTiming();
    const TkvPackageResult result = ExtractPackageFile(package, folder);
    if (!result.Ok) state.SkipWithError("the package was refused");
  }
  // Counts the archive's bytes, tar headers included, not only the file contents.
  state.SetBytesProcessed(state.iterations() * archive.size());
}
BENCHMARK(BM_UnpackPackage2000Entries64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
