-- Runs the README's Neovim configuration as written there (the blocks after the markers
-- `<!-- neovim NAME -->`, chosen by the running version as the README says), opens a file in
-- headless Neovim, waits for the diagnostics of `cullsrc --lsp`, and checks that they are
-- exactly the dead functions, placed at the right byte column after non-ASCII text, tagged
-- Unnecessary and drawn greyed (DiagnosticUnnecessary, as Comment), not underlined.
-- Environment: CULLSRC (the executable, which must be the `cullsrc` on PATH), LSP_FILE (the
-- file), README (README.md). Exits 0 on success.
local function fail(message)
  io.stdout:write("FAIL: " .. message .. "\n")
  vim.cmd("cquit 1")
end

local function readme_block(name)
  local text = table.concat(vim.fn.readfile(os.getenv("README")), "\n")
  local marker = "<!-- neovim " .. name .. " -->\n```lua\n"
  local first = text:find(marker, 1, true)
  if not first then fail("README.md has no block after " .. vim.inspect(marker)) end
  local start = first + #marker
  local finish = text:find("\n```", start - 1, true)
  return text:sub(start, finish)
end

local function run_block(name)
  local chunk, err = loadstring(readme_block(name), "README neovim " .. name)
  if not chunk then fail("README block " .. name .. ": " .. err) end
  local ok, run_err = pcall(chunk)
  if not ok then fail("README block " .. name .. " failed: " .. tostring(run_err)) end
end

if vim.fn.exepath("cullsrc") ~= os.getenv("CULLSRC") then
  fail("the cullsrc on PATH is " .. vim.fn.exepath("cullsrc") .. ", not " .. os.getenv("CULLSRC"))
end
local blocks
if vim.fn.has("nvim-0.9") == 1 then
  blocks = { "0.8" }
elseif vim.fn.has("nvim-0.8") == 1 then
  blocks = { "grey", "0.8" }
else
  blocks = { "grey", "0.7" }
end
for _, name in ipairs(blocks) do run_block(name) end

vim.cmd("edit " .. vim.fn.fnameescape(os.getenv("LSP_FILE")))
if not vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 50) then
  fail("no diagnostics within 20 s (configuration: " .. table.concat(blocks, " + ") .. ")")
end

-- Neovim 0.7 keeps the protocol's tags in user_data.lsp.tags; later versions also in _tags.
local function unnecessary(d)
  local lsp = d.user_data and d.user_data.lsp or {}
  if lsp.tags then return vim.tbl_contains(lsp.tags, 1) end
  return d._tags ~= nil and d._tags.unnecessary == true
end

local lines = vim.api.nvim_buf_get_lines(0, 0, -1, false)
local expected = {
  ["unused function 'helper'"] = { line = 1, col = lines[2]:find("static int helper", 1, true) - 1 },
  ["unused function 'unused_caller'"] = {
    line = 2, col = lines[3]:find("static int unused_caller", 1, true) - 1 },
}
local got = vim.diagnostic.get(0)
local seen = 0
for _, d in ipairs(got) do
  local want = expected[d.message]
  if not want then fail("unexpected diagnostic: " .. vim.inspect(d)) end
  if d.lnum ~= want.line or d.col ~= want.col then
    fail(string.format("%s at %d:%d, expected %d:%d", d.message, d.lnum, d.col, want.line, want.col))
  end
  if d.severity ~= vim.diagnostic.severity.HINT then fail(d.message .. " is not a hint") end
  if not unnecessary(d) then fail(d.message .. " has no Unnecessary tag: " .. vim.inspect(d)) end
  if d.source ~= "cullsrc" then fail(d.message .. " has source " .. tostring(d.source)) end
  seen = seen + 1
end
if seen ~= 2 then fail("expected 2 diagnostics, got " .. seen .. ": " .. vim.inspect(got)) end

-- How each dead function is drawn: the highlight groups of the extmarks at its first byte,
-- over every namespace, the anonymous ones too (ids are handed out in order).
local last_namespace = vim.api.nvim_create_namespace("")
local function groups_at(line, col)
  local found = {}
  for ns = 1, last_namespace - 1 do
    local marks = vim.api.nvim_buf_get_extmarks(0, ns, { line, 0 }, { line, -1 }, { details = true })
    for _, mark in ipairs(marks) do
      local row, start, details = mark[2], mark[3], mark[4]
      local end_row, end_col = details.end_row or row, details.end_col or start
      local covers = (row < line or start <= col) and (end_row > line or end_col > col)
      if details.hl_group and covers then found[details.hl_group] = true end
    end
  end
  return found
end
for message, want in pairs(expected) do
  local groups = groups_at(want.line, want.col)
  if not groups.DiagnosticUnnecessary then
    fail(message .. " is not greyed: groups " .. vim.inspect(groups))
  end
  if groups.DiagnosticUnderlineHint then fail(message .. " is underlined") end
end
local grey = vim.api.nvim_get_hl_by_name("DiagnosticUnnecessary", true)
if not vim.deep_equal(grey, vim.api.nvim_get_hl_by_name("Comment", true)) then
  fail("DiagnosticUnnecessary is not drawn as Comment: " .. vim.inspect(grey))
end

local clients = vim.lsp.buf_get_clients(0)
local client = next(clients)
if not client or next(clients, client) ~= nil then fail("expected one client: " .. vim.inspect(clients)) end
vim.lsp.stop_client(client)
vim.wait(5000, function() return vim.lsp.get_client_by_id(client) == nil end, 50)
io.stdout:write("ok: " .. seen .. " dead functions, greyed (" .. table.concat(blocks, " + ") .. ")\n")
vim.cmd("qall!")
