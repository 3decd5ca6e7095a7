# The fuzz targets, one line each: its name (also the name of its seed folder
# fuzz/corpus/<name>), its source in fuzz/, then compile definitions. Both
# builds read this list: the clang project in fuzz/ builds the libFuzzer
# programs, the regular build replays each target's seeds as a test. Each
# defines tarnwick_fuzzer(<name> <source> [definitions...]) before including.
tarnwick_fuzzer(status StatusFuzzer.cpp)
tarnwick_fuzzer(branch_listing BranchListingFuzzer.cpp)
tarnwick_fuzzer(stash_list StashListFuzzer.cpp)
tarnwick_fuzzer(tag_list TagListFuzzer.cpp)
tarnwick_fuzzer(history_page HistoryPageFuzzer.cpp)
tarnwick_fuzzer(branch_events BranchEventsFuzzer.cpp)
tarnwick_fuzzer(reflog_file ReflogFileFuzzer.cpp)
tarnwick_fuzzer(main_history MainHistoryFuzzer.cpp)
tarnwick_fuzzer(changed_files ChangedFilesFuzzer.cpp)
tarnwick_fuzzer(file_history HistoryFuzzer.cpp TARNWICK_FILE_HISTORY=1)
tarnwick_fuzzer(history_search HistoryFuzzer.cpp TARNWICK_FILE_HISTORY=0)
tarnwick_fuzzer(patch_highlights PatchHighlightsFuzzer.cpp)
tarnwick_fuzzer(file_comparison FileComparisonFuzzer.cpp)
tarnwick_fuzzer(stash_conflict StashConflictFuzzer.cpp)
tarnwick_fuzzer(github_pages GitHubPagesFuzzer.cpp)
tarnwick_fuzzer(release_feed ReleaseFeedFuzzer.cpp)
tarnwick_fuzzer(text TextFuzzer.cpp)
