-- Match package of match 1: names of the matching stages and the prompts
-- of the sign-up and of each new stage.

local STAGE_TITLES = { [0] = "预赛", [1] = "复赛", [2] = "半决赛", [3] = "决赛" }

-- The client shows these as the stage title.
for index, title in pairs(STAGE_TITLES) do
    AddConfig("MatchingStageTitle_" .. index, title)
end

-- Our own prompt replaces the client's.
RegisterCmdFunc("Match", "SignSuccess", function()
    ShowMatchMsg("报名成功！比赛开始前请留在房间内", 5)
    return true
end)

RegisterCmdFunc("Match", "MatchingStageChanged", function(previous, current)
    local title = STAGE_TITLES[current]
    if title then
        ShowMatchMsg("比赛进入" .. title, 3)
    end
end)

ReleasePrint("match: loaded\n")
