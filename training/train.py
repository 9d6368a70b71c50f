"""Trains the face detector on ../shared/data/faces-train; resumes from the last checkpoint in --out.

    nohup /usr/bin/python3 training/train.py > /work/tarn-train/stdout.log 2>&1 &

Checkpoints (last.pt, best.pt) and the log (train.log) live in --out, outside the repository. With no
checkpoint there, --init-from starts from an exported weight file instead of random weights.
"""
import argparse
import copy
import json
import math
import os
import time

import numpy as np
import torch

import weightfile
from data import FaceSet, SizeBatches, read_labels
from evaluate import evaluate
from loss import detector_loss
from model import TarnNet, load_layers

# The human-labelled crowd pictures are few but closest to hard live scenes; draw them more often.
SOURCE_WEIGHTS = {"wider": 4.0}


def parse_args():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", default="../shared/data/faces-train")
    ap.add_argument("--val", default="../shared/data/faces-val")
    ap.add_argument("--out", default="/work/tarn-train")
    ap.add_argument("--init-from", help="weight file to start from when --out holds no checkpoint")
    ap.add_argument("--threads", type=int, default=1)
    ap.add_argument("--batch", type=int, default=16)
    ap.add_argument("--sizes", default="192,224,256", help="input sizes, one drawn per batch")
    ap.add_argument("--steps", type=int, default=12000, help="length of the learning-rate schedule")
    ap.add_argument("--lr", type=float, default=3e-3)
    ap.add_argument("--warmup", type=int, default=300)
    ap.add_argument("--val-every", type=int, default=500, help="steps between validations")
    ap.add_argument("--ckpt-minutes", type=float, default=8.0)
    ap.add_argument("--seed", type=int, default=1)
    return ap.parse_args()


def learning_rate(args, step):
    if step < args.warmup:
        return args.lr * (step + 1) / args.warmup
    t = min((step - args.warmup) / max(args.steps - args.warmup, 1), 1.0)
    return args.lr * (0.05 + 0.95 * 0.5 * (1 + math.cos(math.pi * t)))


class Ema:
    """Exponential moving average of all parameters and buffers; validated and exported instead of the raw net."""

    def __init__(self, net):
        self.net = copy.deepcopy(net).eval()
        for p in self.net.parameters():
            p.requires_grad_(False)

    def update(self, net, step):
        decay = min(0.9995, (1 + step) / (10 + step))
        with torch.no_grad():
            for e, p in zip(self.net.state_dict().values(), net.state_dict().values()):
                if e.dtype.is_floating_point:
                    e.mul_(decay).add_(p.detach(), alpha=1 - decay)
                else:
                    e.copy_(p)


def calibrate_batchnorm(net, images):
    """After loading folded weights: make every BatchNorm pass its input through unchanged on `images`."""
    def hook(bn, inputs):
        x = inputs[0]
        mean = x.mean((0, 2, 3)).detach()
        var = x.var((0, 2, 3), unbiased=False).detach()
        with torch.no_grad():
            bn.running_mean.copy_(mean)
            bn.running_var.copy_(var)
            bn.weight.copy_(torch.sqrt(var + bn.eps))
            bn.bias.copy_(mean)

    bns = [m for m in net.modules() if isinstance(m, torch.nn.BatchNorm2d)]
    handles = [bn.register_forward_pre_hook(hook) for bn in bns]
    # Evaluation mode, so that the pass itself does not move the running statistics just set.
    net.eval()
    with torch.no_grad():
        net(images)
    for h in handles:
        h.remove()
    net.train()


def log(out_dir, text):
    line = time.strftime("%Y-%m-%d %H:%M:%S ") + text
    print(line, flush=True)
    with open(os.path.join(out_dir, "train.log"), "a") as f:
        f.write(line + "\n")


def save(path, **state):
    torch.save(state, path + ".tmp")
    os.replace(path + ".tmp", path)


def main():
    args = parse_args()
    torch.set_num_threads(args.threads)
    os.makedirs(args.out, exist_ok=True)
    torch.manual_seed(args.seed)

    items = read_labels(args.data)
    val_items = read_labels(args.val)
    weights = [SOURCE_WEIGHTS.get(os.path.relpath(p, args.data).split(os.sep)[1], 1.0) for p, _ in items]
    sizes = [int(s) for s in args.sizes.split(",")]

    net = TarnNet()
    opt = torch.optim.AdamW(net.parameters(), lr=args.lr, weight_decay=0.01)
    step, best, cpu_seconds = 0, -1.0, 0.0
    last = os.path.join(args.out, "last.pt")
    loader_seed = args.seed
    if os.path.exists(last):
        state = torch.load(last)
        net.load_state_dict(state["net"])
        opt.load_state_dict(state["opt"])
        ema = Ema(net)
        ema.net.load_state_dict(state["ema"])
        step, best, cpu_seconds = state["step"], state["best"], state.get("cpu_seconds", 0.0)
        loader_seed = args.seed + step
        log(args.out, f"resumed at step {step} (best {best:.4f})")
    else:
        if args.init_from:
            load_layers(net, weightfile.read(args.init_from))
            probe = FaceSet(items)
            batch = torch.stack([probe[(i, 256, i)][0] for i in range(0, len(items), len(items) // 32)][:32])
            calibrate_batchnorm(net, batch.contiguous(memory_format=torch.channels_last))
            log(args.out, f"initialised from {args.init_from}")
        ema = Ema(net)
    net = net.to(memory_format=torch.channels_last)
    ema.net = ema.net.to(memory_format=torch.channels_last)

    loader = torch.utils.data.DataLoader(
        FaceSet(items), batch_sampler=SizeBatches(weights, args.batch, sizes, loader_seed),
        num_workers=1, prefetch_factor=4, persistent_workers=True)
    net.train()
    last_save = time.time()
    sums, count = {}, 0
    t0 = time.process_time()
    for image, pos, neg, tbox, tlm, tlm_ok in loader:
        for g in opt.param_groups:
            g["lr"] = learning_rate(args, step)
        out = net(image.contiguous(memory_format=torch.channels_last))
        terms = detector_loss(out, pos, neg, tbox, tlm, tlm_ok)
        opt.zero_grad(set_to_none=True)
        terms["loss"].backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 10.0)
        opt.step()
        ema.update(net, step)
        step += 1
        for k, v in terms.items():
            sums[k] = sums.get(k, 0.0) + float(v)
        count += 1
        if step % 50 == 0:
            now = time.process_time()
            cpu_seconds += now - t0
            t0 = now
            log(args.out, f"step {step} lr {learning_rate(args, step):.2e} "
                + " ".join(f"{k} {v / count:.4f}" for k, v in sums.items()))
            sums, count = {}, 0
        if step % args.val_every == 0 or step == args.steps:
            report = evaluate(ema.net, val_items)
            ema.net.eval()
            key = report[">=32"] + report["16-32"]
            log(args.out, f"val step {step} " + json.dumps(report))
            if key > best:
                best = key
                save(os.path.join(args.out, "best.pt"), ema=ema.net.state_dict(), step=step, report=report)
                log(args.out, f"new best {best:.4f}")
        if time.time() - last_save > args.ckpt_minutes * 60 or step == args.steps:
            save(last, net=net.state_dict(), opt=opt.state_dict(), ema=ema.net.state_dict(), step=step,
                 best=best, cpu_seconds=cpu_seconds)
            last_save = time.time()
        if step >= args.steps:
            break
    log(args.out, f"finished at step {step}, {cpu_seconds / 3600:.2f} CPU hours")


if __name__ == "__main__":
    main()
