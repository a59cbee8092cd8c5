// The main menu program KADRIX: start-up with the opening notice and
// CONFIG.DRV, the main menu that starts the label programs, the data drive
// prompt with its probe, and the save dialog. The program is a loop over
// explicit steps; nothing recurses, however often the menu is drawn.
#pragma once

#include <optional>
#include <string>

#include "labels/common/field_editor.h"
#include "platform/failure.h"
#include "platform/pc.h"
#include "platform/programs/hand_over.h"

namespace kadrix::menu {

class MainMenuProgram {
public:
    // `config_directory` is the DOS directory that CONFIG.DRV lives in: the
    // one that was current on the current drive at the cold start ("C:\").
    // Keeping it fixed means a save never lands in the data directory, where
    // the next cold start would not look.
    MainMenuProgram(platform::Pc& pc, platform::HandOverRecord record,
                    std::string config_directory);

    // Runs until the program ends: to the shell, or by starting another
    // program of the system. Throws InputEnded when the keyboard ends.
    platform::ProgramEnd run();

    // The save dialog, run when the operator leaves the directory maintenance.
    void save_dialog();

    const platform::HandOverRecord& record() const { return m_record; }
    const std::string& remembered_name() const { return m_remembered_name; }

private:
    enum class Step {
        start,
        read_config,
        notice,
        notice_keys,
        after_notice,
        menu_draw,
        menu_drive_line,
        menu_keys,
        drive_prompt,
        drive_prompt_keys,
        probe_failure,
        directory_failure,
        maintenance,
        maintenance_keys,
        action_start,
        action_entry,
        help_panel,
        leave_maintenance,
        leave_system,
        ended_shell,
        ended_switched,
    };

    Step run_step(Step step);
    Step start();
    Step read_config_at_start();
    Step notice();
    Step notice_keys();
    Step after_notice();
    Step menu_draw();
    Step menu_drive_line();
    Step menu_keys();
    Step start_label_program(int item);
    Step drive_prompt();
    Step drive_prompt_keys();
    Step probe_failure();
    Step directory_failure();
    Step maintenance();
    Step maintenance_keys();
    Step action_start();
    Step action_entry();
    Step help_panel();
    Step leave_maintenance();
    Step after_maintenance();
    Step directory_trap(const platform::Failure& failure);
    Step drive_problem_prompt();
    void highlight_action(int index, bool on);
    void list_current_directory();
    Step leave_system();

    // The probe and the change to the data directory, as every start that
    // knows the drive runs them: the step to go on at when one fails.
    std::optional<Step> probe_and_change_directory();
    bool drive_probe();
    bool change_to_data_directory();
    // Reads CONFIG.DRV; throws Failure when it cannot be opened or read.
    void read_config();
    // The first line of CONFIG.DRV, nothing for an empty file; throws Failure.
    std::optional<std::string> read_config_line();
    void read_spare_items();
    void drop_unsaved_directory();
    void show_bottom_notice();
    std::string config_path() const;

    void highlight(int item, bool on);
    void wait_for(std::uint8_t code);

    platform::Pc& m_pc;
    platform::HandOverRecord m_record;
    std::string m_config_directory;
    std::string m_drive_spec;
    std::string m_spare1;
    std::string m_spare2;
    std::string m_remembered_name;  // the directory maintenance's remembered name
    std::string m_saved_directory;  // dataDirectory when the drive prompt opened
    // Who opened the directory maintenance, which decides where it returns.
    enum class MaintenanceCaller { menu, drive_prompt, directory_failure };

    int m_highlighted = 1;
    int m_action = 0;                 // index of the highlighted maintenance action
    bool m_directory_trap = false;    // the directory error trap is in force
    std::string m_entered_text;       // the last name entry ended with Enter
    MaintenanceCaller m_maintenance_caller = MaintenanceCaller::menu;
    bool m_directory_saved = false;  // the last save dialog was answered Y
    std::string m_bottom_notice;     // shown on row 25 of the next menu drawn
};

}  // namespace kadrix::menu
